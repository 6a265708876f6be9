// The registry's output control commands: blink, selection signal, forced
// 100 %, light-profile previews, procedure progress and the PIR maximum.

#include "link/CommandAnswer.h"
#include "link/LuminaireRegistry.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace lnk {

namespace {

constexpr uint8_t kBlink = 'N';
constexpr uint8_t kSelection = 'U';
constexpr uint8_t kForce = 'Y';
constexpr uint8_t kPirPreview = 'H';
constexpr uint8_t kFixPreview = 'P';
constexpr uint8_t kProgress = 'p';
constexpr uint8_t kResetPir = '*';

constexpr size_t kForceResultOffset = 1;
// The level form of `U` pulses between two equal levels with this period.
constexpr uint16_t kLevelPulseTime = 10;

}  // namespace

CommandResult LuminaireRegistry::Blink(int index) {
    const uint8_t data[] = {signals_.blinkOn, signals_.blinkOff, signals_.blinkTimes};
    Message answer;
    return RunCommand(index, kBlink, data, {true, false, false}, answer);
}

CommandResult LuminaireRegistry::SelectionSignal(int index, bool start, bool reportErrors) {
    platform::ByteWriter w;
    w.U8(start ? 1 : 0)
        .U8(signals_.selectionBlinkOn)
        .U8(signals_.selectionBlinkOff)
        .U8(signals_.selectionBlinkTimes)
        .U16(signals_.selectionPulseTime)
        .U16(signals_.selectionPulseMax)
        .U16(signals_.selectionPulseMin);
    Message answer;
    return RunCommand(index, kSelection, w.Data(), {true, true, reportErrors}, answer);
}

CommandResult LuminaireRegistry::SelectionLevel(int index, uint16_t level) {
    platform::ByteWriter w;
    w.U8(1).U8(0).U8(0).U8(0).U16(kLevelPulseTime).U16(level).U16(level);
    Message answer;
    return RunCommand(index, kSelection, w.Data(), {true, true, true}, answer);
}

CommandResult LuminaireRegistry::Force100(int index, uint8_t action) {
    Message answer;
    const CommandResult run =
        RunCommand(index, kForce, {&action, 1}, {false, false, false}, answer);
    return ResultCodeIfDone(run, answer, kForceResultOffset);
}

CommandResult LuminaireRegistry::PirPreview(int index, const LightProfile& profile) {
    Message answer;
    return RunCommand(index, kPirPreview, profile.Encode(), {true, false, true}, answer);
}

CommandResult LuminaireRegistry::FixPreview(int index, const LightProfile& profile) {
    Message answer;
    return RunCommand(index, kFixPreview, profile.Encode(), {true, false, true}, answer);
}

CommandResult LuminaireRegistry::StopPirPreview(int index) {
    return PirPreview(index, LightProfile{});
}

CommandResult LuminaireRegistry::StopFixPreview(int index) {
    return FixPreview(index, LightProfile{});
}

CommandResult LuminaireRegistry::ReadProgress(int index, uint16_t& progress, uint8_t& procedure) {
    Message answer;
    const CommandResult run = RunCommand(index, kProgress, {}, {true, false, true}, answer);
    if (!run.Answered()) {
        return run;
    }
    platform::ByteReader r(answer.Data());
    const uint16_t readProgress = r.U16();
    const uint16_t code = r.U16();
    const uint8_t readProcedure = r.U8();
    if (!r.Ok()) {
        return CommandResult::Fail();
    }
    progress = readProgress;
    procedure = readProcedure;
    return CommandResult::Done(code);
}

CommandResult LuminaireRegistry::ResetPirMaximum(int index) {
    Message answer;
    return RunCommand(index, kResetPir, {}, {true, true, true}, answer);
}

}  // namespace lnk
