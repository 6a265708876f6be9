/*
 * Sends the configuration commands to one luminaire through the registry and turns the answers
 * into record fields. Each command uses the silent options. A result that is not Answered is
 * passed back as it is, and answer data too short for its layout becomes the registry's
 * BrokenAnswer. The parameter block travels whole, while the scheduler moves one row per command.
 */
#include "config/ConfigTransfer.h"

#include "config/ConfigWire.h"
#include "config/Scheduler.h"
#include "link/LuminaireRegistry.h"
#include "platform/ByteWriter.h"

namespace config {

namespace {

using lnk::CommandResult;

// No communication error box: the callers report failures themselves.
constexpr lnk::CommandOptions kOptions{.testsLogin = true, .request = lnk::kSilent};

// Checked before the row is cast to a byte, so a negative or too large row is never sent as a
// wrapped number.
bool ValidRow(int row) {
    return row >= 0 && row < SchedulerTable::kRows;
}

// Runs a write whose answer carries only the result code.
CommandResult RunWrite(lnk::LuminaireRegistry& registry, int index, uint8_t command,
                       std::span<const uint8_t> data) {
    lnk::Message answer;
    CommandResult result = registry.RunCommand(index, command, data, kOptions, answer);
    if (!result.Answered()) {
        return result;
    }
    // Q and X answers carry the code at data offsets 1-2; fewer than three data bytes count as a
    // broken answer.
    uint16_t code = 0;
    if (!wire::DecodeResultCode(answer.Data(), code)) {
        return registry.BrokenAnswer(index, kOptions.request);
    }
    return CommandResult::Done(code);
}

}  // namespace

CommandResult ReadParameters(lnk::LuminaireRegistry& registry, int index,
                             CLuminaireConfig& record) {
    const uint8_t request[] = {wire::kParameterBlockNumber};
    lnk::Message answer;
    CommandResult result =
        registry.RunCommand(index, wire::kReadParameters, request, kOptions, answer);
    if (!result.Answered()) {
        return result;
    }
    // Decoding fails only on data shorter than the block, and the record is then left as it was.
    if (!wire::DecodeParameterBlock(answer.Data(), record)) {
        return registry.BrokenAnswer(index, kOptions.request);
    }
    return CommandResult::Done();
}

CommandResult WriteParameters(lnk::LuminaireRegistry& registry, int index,
                              const CLuminaireConfig& record) {
    const auto block = wire::EncodeParameterBlock(record);
    return RunWrite(registry, index, wire::kWriteParameters, block);
}

CommandResult ReadSchedulerRow(lnk::LuminaireRegistry& registry, int index,
                               CLuminaireConfig& record, int row) {
    // A row outside the table is the caller's mistake; nothing is sent.
    if (!ValidRow(row)) {
        return CommandResult::Fail();
    }
    const uint8_t request[] = {static_cast<uint8_t>(row)};
    lnk::Message answer;
    CommandResult result =
        registry.RunCommand(index, wire::kReadSchedulerRow, request, kOptions, answer);
    if (!result.Answered()) {
        return result;
    }
    const auto data = answer.Data();
    uint16_t code = 0;
    // Checking for the full 36-byte answer first means the subspan at offset 4 below always holds
    // a whole 32-byte row.
    if (data.size() < wire::kRowAnswerSize || !wire::DecodeResultCode(data, code)) {
        return registry.BrokenAnswer(index, kOptions.request);
    }
    // Without the flag the code bytes hold nothing meaningful.
    if ((answer.Flags() & lnk::kFlagErrorCode) == 0) {
        code = 0;
    }
    // Offset 4 skips the row number, the two code bytes and the extra byte that come before the
    // row.
    if (!wire::DecodeSchedulerRow(data.subspan(4), record.scheduler, row)) {
        return registry.BrokenAnswer(index, kOptions.request);
    }
    SortRow(record.scheduler, row, -1, -1);
    return CommandResult::Done(code);
}

CommandResult WriteSchedulerRow(lnk::LuminaireRegistry& registry, int index,
                                const CLuminaireConfig& record, int row) {
    if (!ValidRow(row)) {
        return CommandResult::Fail();
    }
    platform::ByteWriter w;
    // The write's data is the row number followed by the row's 32 bytes.
    w.U8(static_cast<uint8_t>(row)).Bytes(wire::EncodeSchedulerRow(record.scheduler, row));
    return RunWrite(registry, index, wire::kWriteSchedulerRow, w.Data());
}

}  // namespace config
