// The registry's output control commands: blink, selection signal, forced
// 100 %, light-profile previews, procedure progress and the PIR maximum.

#include "link/CommandAnswer.h"
#include "link/LuminaireRegistry.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace lnk {

namespace {

// The selection command `U` serves both SelectionSignal and SelectionLevel.
constexpr uint8_t kBlink = 'N';
constexpr uint8_t kSelection = 'U';
constexpr uint8_t kForce = 'Y';
constexpr uint8_t kPirPreview = 'H';
constexpr uint8_t kFixPreview = 'P';
constexpr uint8_t kProgress = 'p';
constexpr uint8_t kResetPir = '*';

// The force answer keeps its result code in byte 1.
constexpr size_t kForceResultOffset = 1;
// Previews and the progress query: login tested, errors reported, no cursor.
constexpr CommandOptions kReportingPreview{.testsLogin = true, .request = kReportErrors};
// The level form of `U` pulses between two equal levels with this period.
constexpr uint16_t kLevelPulseTime = 10;

}  // namespace

CommandResult LuminaireRegistry::Blink(int index) {
    // The three blink bytes come from the registry's signal settings: on, off and repetition
    // count.
    const uint8_t data[] = {signals_.blinkOn, signals_.blinkOff, signals_.blinkTimes};
    Message answer;
    return RunCommand(index, kBlink, data, {.testsLogin = true, .request = kSilent}, answer);
}

CommandResult LuminaireRegistry::SelectionSignal(int index, Signal signal,
                                                 const RequestOptions& options) {
    platform::ByteWriter w;
    // The request is 10 bytes: the signal byte, three blink bytes, and three 16-bit pulse values
    // for time, maximum and minimum.
    w.U8(static_cast<uint8_t>(signal))
        .U8(signals_.selectionBlinkOn)
        .U8(signals_.selectionBlinkOff)
        .U8(signals_.selectionBlinkTimes)
        .U16(signals_.selectionPulseTime)
        .U16(signals_.selectionPulseMax)
        .U16(signals_.selectionPulseMin);
    Message answer;
    // The wait cursor is always on; only reportErrors comes from the caller.
    const RequestOptions request{.waitCursor = true, .reportErrors = options.reportErrors};
    return RunCommand(index, kSelection, w.Data(), {.testsLogin = true, .request = request},
                      answer);
}

CommandResult LuminaireRegistry::SelectionLevel(int index, uint16_t level) {
    platform::ByteWriter w;
    // Uses the same 10-byte layout as SelectionSignal: signal byte 1, zero blink fields, a pulse
    // time of 10, and `level` as both maximum and minimum.
    w.U8(1).U8(0).U8(0).U8(0).U16(kLevelPulseTime).U16(level).U16(level);
    Message answer;
    return RunCommand(index, kSelection, w.Data(),
                      {.testsLogin = true, .request = kWaitCursorAndReport}, answer);
}

CommandResult LuminaireRegistry::Force100(int index, uint8_t action) {
    Message answer;
    const CommandOptions options{.testsLogin = false, .request = kSilent};
    // The request is the single `action` byte, sent without the login test and with errors silent.
    const CommandResult run = RunCommand(index, kForce, {&action, 1}, options, answer);
    return ResultCodeIfDone(*this, index, options, run, answer, kForceResultOffset);
}

CommandResult LuminaireRegistry::PirPreview(int index, const LightProfile& profile) {
    Message answer;
    return RunCommand(index, kPirPreview, profile.Encode(), kReportingPreview, answer);
}

CommandResult LuminaireRegistry::FixPreview(int index, const LightProfile& profile) {
    Message answer;
    return RunCommand(index, kFixPreview, profile.Encode(), kReportingPreview, answer);
}

CommandResult LuminaireRegistry::StopPirPreview(int index) {
    // Stopping is the same preview command carrying a default-constructed LightProfile.
    return PirPreview(index, LightProfile{});
}

CommandResult LuminaireRegistry::StopFixPreview(int index) {
    return FixPreview(index, LightProfile{});
}

Read<LuminaireRegistry::ProcedureProgress> LuminaireRegistry::ReadProgress(int index) {
    Message answer;
    // The answer is 5 bytes: a 16-bit progress value, a 16-bit code and the procedure byte.
    const CommandResult run = RunCommand(index, kProgress, {}, kReportingPreview, answer);
    if (!run.Answered()) {
        return Read<ProcedureProgress>::Without(run);
    }
    platform::ByteReader r(answer.Data());
    const uint16_t progress = r.U16();
    const uint16_t code = r.U16();
    const uint8_t procedure = r.U8();
    if (!r.Ok()) {
        // A short answer is always reported, whatever the options of the run.
        return Read<ProcedureProgress>::Without(BrokenAnswer(index, kReportErrors));
    }
    // The code is returned next to the value, not inside ProcedureProgress.
    return Read<ProcedureProgress>::Of({progress, procedure}, code);
}

CommandResult LuminaireRegistry::ResetPirMaximum(int index) {
    Message answer;
    return RunCommand(index, kResetPir, {}, {.testsLogin = true, .request = kWaitCursorAndReport},
                      answer);
}

}  // namespace lnk
