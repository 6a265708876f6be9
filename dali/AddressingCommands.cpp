#include "dali/AddressingCommands.h"

#include "link/LuminaireRegistry.h"
#include "platform/ByteReader.h"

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
    lnk::Message answer;
    const lnk::CommandResult run =
        registry.RunCommand(index, kProgressCommand, {}, kOptions, answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    const uint16_t value = r.U16();
    const uint16_t code = r.U16();
    const uint8_t procedure = r.U8();
    if (!r.Ok()) {
        return lnk::CommandResult::Fail();
    }
    progress.progress = value;
    progress.procedure = procedure;
    return lnk::CommandResult::Done(code);
}

}  // namespace dali
