/*
 * Implements each bootloader command as a thin wrapper over LuminaireRegistry::RunCommand. A
 * wrapper builds the request data with ByteWriter and runs the command. If no answer came back, it
 * returns the registry's result; otherwise it decodes the answer data with ByteReader. An answer
 * too short for its layout becomes a failure through registry.BrokenAnswer. Commands with an
 * accept byte share RunAccepted, and the two `4` readers share RunStatus. Only ConfirmApplication
 * turns the login test on.
 */
#include "firmware/BootloaderCommands.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace firmware {

namespace {

using lnk::CommandResult;
using lnk::LuminaireRegistry;
using lnk::Message;
using lnk::Read;
using lnk::RequestOptions;

// Bootloader answers are never refused for a login, except `8`'s, which is
// tested by its own wrapper.
lnk::CommandOptions Plain(const RequestOptions& request = lnk::kSilent) {
    // With no options given, the request runs with lnk::kSilent.
    return {.testsLogin = false, .request = request};
}

// Runs a command whose answer data byte 0 is its accept byte.
CommandResult RunAccepted(LuminaireRegistry& registry, int index, uint8_t command,
                          std::span<const uint8_t> data, const lnk::CommandOptions& options) {
    // RunCommand fills this message; the accept byte is decoded from it only when the run was
    // answered.
    Message answer;
    const CommandResult run = registry.RunCommand(index, command, data, options, answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    // Only data byte 0 is read and any further bytes are ignored. Empty data leaves r not Ok,
    // which turns into BrokenAnswer.
    const uint8_t accept = r.U8();
    return r.Ok() ? CommandResult::Done(accept) : registry.BrokenAnswer(index, options.request);
}

// Runs `4` and hands its answer data over once it holds the whole layout.
CommandResult RunStatus(LuminaireRegistry& registry, int index, std::span<const uint8_t>& data,
                        Message& answer) {
    const CommandResult run = registry.RunCommand(index, boot::kStatus, {}, Plain(), answer);
    if (!run.Answered()) {
        return run;
    }
    // Requiring 18 bytes lets callers index up to kStatusByteAt (17) and read the identity at
    // bytes 4..10 without their own bounds checks.
    if (answer.Data().size() < boot::kStatusSize) {
        return registry.BrokenAnswer(index, lnk::kSilent);
    }
    // The span points into `answer`, so the caller must keep that message alive while it uses
    // `data`. Both callers declare it before the call.
    data = answer.Data();
    return CommandResult::Done();
}

}  // namespace

Read<FirmwareIdentity> ReadIdentity(LuminaireRegistry& registry, int index,
                                    const RequestOptions& options) {
    Message answer;
    const CommandResult run =
        registry.RunCommand(index, boot::kIdentity, {}, Plain(options), answer);
    if (!run.Answered()) {
        return Read<FirmwareIdentity>::Without(run);
    }
    platform::ByteReader r(answer.Data());
    // Bytes fails, leaving r not Ok, when fewer than seven bytes are present; extra bytes are
    // ignored.
    const auto fields = r.Bytes(boot::kIdentitySize);
    if (!r.Ok()) {
        return Read<FirmwareIdentity>::Without(registry.BrokenAnswer(index, options));
    }
    // first<7> turns the dynamic span into the fixed-extent span that FromFields takes; it is
    // valid because seven bytes were read.
    return Read<FirmwareIdentity>::Of(
        FirmwareIdentity::FromFields(fields.first<boot::kIdentitySize>()));
}

Read<uint8_t> QueryRunState(LuminaireRegistry& registry, int index, const RequestOptions& options) {
    const CommandResult run = RunAccepted(registry, index, boot::kRunState, {}, Plain(options));
    if (!run.Answered()) {
        return Read<uint8_t>::Without(run);
    }
    // The accept byte was widened into run.code by RunAccepted and is narrowed back here.
    return Read<uint8_t>::Of(static_cast<uint8_t>(run.code));
}

CommandResult EnterBootloader(LuminaireRegistry& registry, int index) {
    const uint8_t data[] = {boot::kEnterArgument};
    Message answer;
    // The answer is discarded; the result only reports whether RunCommand succeeded.
    return registry.RunCommand(index, boot::kEnter, data, Plain(), answer);
}

CommandResult StartImage(LuminaireRegistry& registry, int index, uint32_t totalLength) {
    platform::ByteWriter w;
    // The image length is sent as a 32-bit field in ByteWriter's byte order.
    w.U32(totalLength);
    return RunAccepted(registry, index, boot::kStartImage, w.Data(), Plain());
}

Read<uint8_t> ReadBootStatus(LuminaireRegistry& registry, int index) {
    Message answer;
    std::span<const uint8_t> data;
    const CommandResult run = RunStatus(registry, index, data, answer);
    if (!run.Answered()) {
        return Read<uint8_t>::Without(run);
    }
    // Index 17 is in range because RunStatus accepted at least 18 bytes.
    return Read<uint8_t>::Of(data[boot::kStatusByteAt]);
}

Read<FirmwareIdentity> ReadBootIdentity(LuminaireRegistry& registry, int index) {
    Message answer;
    std::span<const uint8_t> data;
    const CommandResult run = RunStatus(registry, index, data, answer);
    if (!run.Answered()) {
        return Read<FirmwareIdentity>::Without(run);
    }
    // Reads bytes 4 to 10 of the status answer, which lie inside the 18 bytes checked.
    return Read<FirmwareIdentity>::Of(FirmwareIdentity::FromFields(
        data.subspan(boot::kStatusIdentityAt).first<boot::kIdentitySize>()));
}

CommandResult WriteBlock(LuminaireRegistry& registry, int index, const CFirmwareRecord& block) {
    platform::ByteWriter w;
    // The header is 1 + 1 + 4 + 2 = 8 bytes (kBlockHeaderSize), followed by up to 224 data bytes.
    // Length() fits in one byte because a block holds at most 224.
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

CommandResult LeaveBootloader(LuminaireRegistry& registry, int index,
                              const RequestOptions& options) {
    return RunAccepted(registry, index, boot::kLeave, {}, Plain(options));
}

CommandResult ConfirmApplication(LuminaireRegistry& registry, int index) {
    platform::ByteWriter w;
    w.U32(boot::kConfirmKey);
    Message answer;
    const CommandResult run = registry.RunCommand(
        index, boot::kConfirm, w.Data(), {.testsLogin = true, .request = lnk::kSilent}, answer);
    if (!run.Answered()) {
        return run;  // Failed, or NotLoggedIn whatever the data
    }
    platform::ByteReader r(answer.Data());
    const uint8_t accept = r.U8();
    // Decodes the answer the same way as RunAccepted, but runs with the login test enabled.
    return r.Ok() ? CommandResult::Done(accept) : registry.BrokenAnswer(index, lnk::kSilent);
}

}  // namespace firmware
