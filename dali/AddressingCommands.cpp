#include "dali/AddressingCommands.h"

#include "link/LuminaireRegistry.h"

namespace dali {

namespace {

constexpr lnk::CommandOptions kOptions{true, false, true};

}  // namespace

lnk::CommandResult StartAddressing(lnk::LuminaireRegistry& registry, int index,
                                   uint8_t driverCount) {
    lnk::Message answer;
    const uint8_t data[] = {driverCount};
    return registry.RunCommand(index, kStartAddressingCommand, data, kOptions, answer);
}

lnk::CommandResult QueryProgress(lnk::LuminaireRegistry& registry, int index,
                                 ProcedureProgress& progress) {
    return registry.ReadProgress(index, progress.progress, progress.procedure);
}

}  // namespace dali
