/*
 * Sends the addressing start command and queries its progress through the registry, with login
 * checking and link-error reporting on start.
 */
#include "dali/AddressingCommands.h"

namespace dali {

namespace {

constexpr lnk::CommandOptions kOptions{.testsLogin = true, .request = lnk::kReportErrors};

}  // namespace

lnk::CommandResult StartAddressing(lnk::LuminaireRegistry& registry, int index,
                                   uint8_t driverCount) {
    lnk::Message answer;
    // The payload is one driver-count byte. The answer message is discarded; only the command
    // result is returned.
    const uint8_t data[] = {driverCount};
    return registry.RunCommand(index, kStartAddressingCommand, data, kOptions, answer);
}

lnk::Read<ProcedureProgress> QueryProgress(lnk::LuminaireRegistry& registry, int index) {
    return registry.ReadProgress(index);
}

}  // namespace dali
