#include "firmware/BootloaderCommands.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace firmware {

namespace {

using lnk::CommandResult;
using lnk::LuminaireRegistry;
using lnk::Message;

// Bootloader answers are never refused for a login, except `8`'s, which is
// tested by its own wrapper.
lnk::CommandOptions Plain(bool waitCursor = false, bool reportErrors = false) {
    return {false, waitCursor, reportErrors};
}

// Runs a command whose answer data byte 0 is its accept byte.
CommandResult RunAccepted(LuminaireRegistry& registry, int index, uint8_t command,
                          std::span<const uint8_t> data, const lnk::CommandOptions& options) {
    Message answer;
    const CommandResult run = registry.RunCommand(index, command, data, options, answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    const uint8_t accept = r.U8();
    return r.Ok() ? CommandResult::Done(accept) : CommandResult::Fail();
}

// Runs `4` and hands its answer data over once it holds the whole layout.
CommandResult RunStatus(LuminaireRegistry& registry, int index, std::span<const uint8_t>& data,
                        Message& answer) {
    const CommandResult run = registry.RunCommand(index, boot::kStatus, {}, Plain(), answer);
    if (!run.Answered()) {
        return run;
    }
    if (answer.Data().size() < boot::kStatusSize) {
        return CommandResult::Fail();
    }
    data = answer.Data();
    return CommandResult::Done();
}

}  // namespace

CommandResult ReadIdentity(LuminaireRegistry& registry, int index, FirmwareIdentity& identity,
                           bool waitCursor, bool reportErrors) {
    Message answer;
    const CommandResult run =
        registry.RunCommand(index, boot::kIdentity, {}, Plain(waitCursor, reportErrors), answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    const auto fields = r.Bytes(boot::kIdentitySize);
    if (!r.Ok()) {
        return CommandResult::Fail();
    }
    identity = FirmwareIdentity::FromFields(fields.first<boot::kIdentitySize>());
    return CommandResult::Done();
}

CommandResult QueryRunState(LuminaireRegistry& registry, int index, uint8_t& state, bool waitCursor,
                            bool reportErrors) {
    const CommandResult run =
        RunAccepted(registry, index, boot::kRunState, {}, Plain(waitCursor, reportErrors));
    if (run.Answered()) {
        state = static_cast<uint8_t>(run.code);
    }
    return run.Answered() ? CommandResult::Done() : run;
}

CommandResult EnterBootloader(LuminaireRegistry& registry, int index) {
    const uint8_t data[] = {boot::kEnterArgument};
    Message answer;
    return registry.RunCommand(index, boot::kEnter, data, Plain(), answer);
}

CommandResult StartImage(LuminaireRegistry& registry, int index, uint32_t totalLength) {
    platform::ByteWriter w;
    w.U32(totalLength);
    return RunAccepted(registry, index, boot::kStartImage, w.Data(), Plain());
}

CommandResult ReadBootStatus(LuminaireRegistry& registry, int index, uint8_t& status) {
    Message answer;
    std::span<const uint8_t> data;
    const CommandResult run = RunStatus(registry, index, data, answer);
    if (run.Answered()) {
        status = data[boot::kStatusByteAt];
    }
    return run;
}

CommandResult ReadBootIdentity(LuminaireRegistry& registry, int index,
                               FirmwareIdentity& application) {
    Message answer;
    std::span<const uint8_t> data;
    const CommandResult run = RunStatus(registry, index, data, answer);
    if (run.Answered()) {
        application = FirmwareIdentity::FromFields(
            data.subspan(boot::kStatusIdentityAt).first<boot::kIdentitySize>());
    }
    return run;
}

CommandResult WriteBlock(LuminaireRegistry& registry, int index, const CFirmwareRecord& block) {
    platform::ByteWriter w;
    w.U8(boot::kBlockTag)
        .U8(block.Length())
        .U32(block.StartAddress())
        .U16(block.Crc())
        .Bytes(block.Data());
    return RunAccepted(registry, index, boot::kWriteBlock, w.Data(), Plain());
}

CommandResult CheckImageCrc(LuminaireRegistry& registry, int index, uint16_t imageCrc) {
    platform::ByteWriter w;
    w.U16(imageCrc);
    return RunAccepted(registry, index, boot::kCheckCrc, w.Data(), Plain());
}

CommandResult FinishImage(LuminaireRegistry& registry, int index) {
    return RunAccepted(registry, index, boot::kFinish, {}, Plain());
}

CommandResult LeaveBootloader(LuminaireRegistry& registry, int index, bool waitCursor) {
    return RunAccepted(registry, index, boot::kLeave, {}, Plain(waitCursor));
}

CommandResult ConfirmApplication(LuminaireRegistry& registry, int index) {
    platform::ByteWriter w;
    w.U32(boot::kConfirmKey);
    Message answer;
    const CommandResult run =
        registry.RunCommand(index, boot::kConfirm, w.Data(), {true, false, false}, answer);
    if (!run.Answered()) {
        return run;  // Failed, or NotLoggedIn whatever the data
    }
    platform::ByteReader r(answer.Data());
    const uint8_t accept = r.U8();
    return r.Ok() ? CommandResult::Done(accept) : CommandResult::Fail();
}

}  // namespace firmware
