/*
 * Drives one logged-in luminaire through the registry's output commands and checks how the
 * emulated firmware responds. The commands covered are blink, the selection signal and its level,
 * and forcing to full output. It also checks the run-time counters read back in the status record,
 * and light-profile previews stepped through by the test clock. Each test sends a command through
 * `registry`, then inspects `firmware` directly or reads status or progress back over the link, so
 * both ends of a command are checked. SetUp logs in once, and a test that restarts the firmware
 * logs in again before reading.
 */
#include <vector>

#include "CommandFixture.h"
#include "link/StatusRecord.h"

using lnk::LightProfile;
using lnk::LuminaireRegistry;
using sim::LuminaireFirmware;

namespace {

// Adds a login to the shared command fixture so that every test starts logged in.
class OutputCommands : public testing_link::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        LogIn();
    }
    // Reads the status record without error boxes. A failed read is flagged by EXPECT_TRUE and
    // yields a default-constructed record, so the field checks that follow fail too instead of the
    // test stopping.
    lnk::StatusRecord Status() {
        const auto read = registry->ReadStatus(kIndex, lnk::kSilent);
        EXPECT_TRUE(read.Succeeded());
        return read.value.value_or(lnk::StatusRecord{});
    }
};

}  // namespace

TEST_F(OutputCommands, BlinkSelectionAndForcingDriveTheLight) {
    firmware->SetBaseLevel(400);
    EXPECT_TRUE(registry->Blink(kIndex).Succeeded());
    // 5, 3 and 3 are the fixture's blink values, in the on time, off time and times order that the
    // settings test maps its three blink keys to.
    EXPECT_EQ(firmware->LastBlink(), (LuminaireFirmware::Blink{5, 3, 3}));
    EXPECT_EQ(firmware->BlinkCount(), 1);

    EXPECT_TRUE(registry->SelectionSignal(kIndex, LuminaireRegistry::Signal::Start, lnk::kSilent)
                    .Succeeded());
    EXPECT_EQ(firmware->SelectionSignal(),
              (LuminaireFirmware::Signal{true, 5, 3, 3, 30, 1000, 500}));
    // The steady level reads -1 until a selection level is sent; after that, level 0 is distinct
    // from none.
    EXPECT_EQ(firmware->SteadyLevel(), -1);
    EXPECT_TRUE(registry->SelectionLevel(kIndex, 0).Succeeded());
    EXPECT_EQ(firmware->SteadyLevel(), 0);
    EXPECT_EQ(firmware->OutputLevel(), 0);
    EXPECT_TRUE(registry->SelectionSignal(kIndex, LuminaireRegistry::Signal::Stop, lnk::kSilent)
                    .Succeeded());
    EXPECT_FALSE(firmware->SelectionSignal().on);
    // Stopping the signal drops the selection level, and the output returns to the base level of
    // 400.
    EXPECT_EQ(firmware->OutputLevel(), 400);

    EXPECT_TRUE(registry->Force100(kIndex, LuminaireRegistry::kForceOn).Succeeded());
    EXPECT_EQ(firmware->OutputLevel(), 1000);
    // While forced, the output state in the status record reports it; releasing the force restores
    // 400 and state 0.
    EXPECT_EQ(Status().outputState, lnk::StatusRecord::kOutputForced100);
    EXPECT_TRUE(registry->Force100(kIndex, LuminaireRegistry::kForceOff).Succeeded());
    EXPECT_EQ(firmware->OutputLevel(), 400);
    EXPECT_EQ(Status().outputState, 0);
    // An action value other than the two force constants is refused with the firmware's bad-action
    // code.
    EXPECT_EQ(registry->Force100(kIndex, 1).code, LuminaireFirmware::kCodeBadAction);
}

TEST_F(OutputCommands, CountersRunWithTheClock) {
    firmware->SetBaseLevel(500);
    firmware->SetAmbientTemperature(200);
    const lnk::StatusRecord before = Status();
    // 3'600'000 ms is one hour, so each time counter, kept in whole seconds, grows by 3600.
    clock.Advance(3'600'000);
    const lnk::StatusRecord after = Status();
    EXPECT_EQ(after.workTime[6] - before.workTime[6], 3600u);  // 50-59 %
    EXPECT_EQ(after.TotalWorkTime() - before.TotalWorkTime(), 3600u);
    EXPECT_EQ(after.fixModeTime - before.fixModeTime, 3600u);
    EXPECT_EQ(after.pirModeTime, before.pirModeTime);
    EXPECT_EQ(after.energy[0] - before.energy[0], 50u);  // 100 W at half power
    // The maximum follows the rise, while the minimum keeps the 200 that the ambient temperature
    // started at.
    EXPECT_EQ(after.pcbTemperature, 225);
    EXPECT_EQ(after.pcbTemperatureMax, 225);
    EXPECT_EQ(after.pcbTemperatureMin, 200);

    // Work mode 6 counts into both the PIR and the DLS mode times. Full output of 1000 lands in
    // bin 11, following bin = percent / 10 + 1, as 50 % gave bin 6.
    firmware->SetWorkMode(6);
    firmware->SetBaseLevel(1000);
    clock.Advance(60'000);
    const lnk::StatusRecord later = Status();
    EXPECT_EQ(later.workTime[11] - after.workTime[11], 60u);
    EXPECT_EQ(later.pirModeTime - after.pirModeTime, 60u);
    EXPECT_EQ(later.dlsModeTime - after.dlsModeTime, 60u);
    EXPECT_EQ(later.workMode, 6);

    // Each event between the two reads is counted once. The PIR peak is kept, and error flags stay
    // in errorsSinceReset after the current flags clear. The restart adds one system start and
    // needs a fresh login before Status().
    firmware->TriggerPir(345);
    firmware->TriggerDls();
    firmware->SetErrorFlags(0x10);
    firmware->SetErrorFlags(0);
    firmware->Restart();
    LogIn();
    const lnk::StatusRecord moved = Status();
    EXPECT_EQ(moved.pirMaximum, 345);
    EXPECT_EQ(moved.pirActivations, later.pirActivations + 1);
    EXPECT_EQ(moved.dlsActivations, later.dlsActivations + 1);
    EXPECT_EQ(moved.errorsCurrent, 0u);
    EXPECT_EQ(moved.errorsSinceReset, 0x10u);
    EXPECT_EQ(moved.systemStarts, later.systemStarts + 1);

    // Resetting the PIR peak clears it in the status record and is counted once by the firmware.
    EXPECT_TRUE(registry->ResetPirMaximum(kIndex).Succeeded());
    EXPECT_EQ(Status().pirMaximum, 0);
    EXPECT_EQ(firmware->PirResets(), 1);

    firmware->MarkParameterChange();
    // The status record carries the firmware's own last-change value unchanged.
    EXPECT_EQ(Status().lastChange, firmware->LastChange());
}

TEST_F(OutputCommands, PreviewRunsItsStagesToTheEnd) {
    // 5 s lead, 5 s fade in, 10 s hold, 5 s fade out, 5 s tail: 30 s.
    const auto profile = LightProfile::Pir(50, 800, 50, 200, false);
    // The PIR preview reaches the firmware as command 'H'.
    ASSERT_TRUE(registry->PirPreview(kIndex, profile).Succeeded());
    EXPECT_EQ(firmware->PreviewCommand(), 'H');
    struct Step {
        int64_t atMs;
        uint16_t progress;
        uint8_t stage;
        uint16_t level;
    };
    // Progress is in thousandths of the 30 s: at 2'500 ms, 2500 * 1000 / 30000 truncates to 83.
    // Samples halfway through each 5 s ramp between 200 and 800 read 500.
    const std::vector<Step> steps = {
        {0, 0, LuminaireFirmware::kLead, 200},
        {2'500, 83, LuminaireFirmware::kLead, 200},
        {7'500, 250, LuminaireFirmware::kFadeIn, 500},
        {15'000, 500, LuminaireFirmware::kHold, 800},
        {22'500, 750, LuminaireFirmware::kFadeOut, 500},
        {27'000, 900, LuminaireFirmware::kTail, 200},
        {30'000, 1000, LuminaireFirmware::kIdle, 400},
    };
    // The base level is what the output returns to once the preview goes idle, 400 at the last
    // step.
    firmware->SetBaseLevel(400);
    int64_t now = 0;
    for (const Step& s : steps) {
        // The clock moves by the gap since the previous step, not to an absolute time.
        clock.Advance(s.atMs - now);
        now = s.atMs;
        const auto progress = registry->ReadProgress(kIndex);
        ASSERT_TRUE(progress.Succeeded()) << s.atMs;
        EXPECT_EQ(progress->progress, s.progress) << s.atMs;
        EXPECT_EQ(progress->procedure, s.stage) << s.atMs;
        EXPECT_EQ(firmware->OutputLevel(), s.level) << s.atMs;
    }
    EXPECT_FALSE(firmware->PreviewRunning());
    // The 30 s went into the bins of the levels played (whole seconds per bin).
    const lnk::StatusRecord s = Status();
    EXPECT_EQ(s.workTime[3], 11u);  // 20 % in lead and tail, and 20-29 % of both ramps
    EXPECT_EQ(s.workTime[9], 10u);  // 80 % hold
    // Bins 0 to 2 lie below 20 % and bins 10 and 11 above 80 %, so no played level falls in them.
    for (const size_t unplayed : {0, 1, 2, 10, 11}) {
        EXPECT_EQ(s.workTime[unplayed], 0u) << unplayed;
    }
}

TEST_F(OutputCommands, StopFormEndsAPreview) {
    ASSERT_TRUE(registry->FixPreview(kIndex, LightProfile::Fix(600)).Succeeded());
    clock.Advance(3'000);
    EXPECT_TRUE(firmware->PreviewRunning());
    EXPECT_EQ(firmware->OutputLevel(), 600);
    // Fix(600) reaches the firmware expanded into this eight-field profile.
    EXPECT_EQ(firmware->LastProfile(), (LuminaireFirmware::Profile{20, 0, 600, 60, 0, 600, 0, 20}));
    ASSERT_TRUE(registry->StopFixPreview(kIndex).Succeeded());
    EXPECT_FALSE(firmware->PreviewRunning());
    const auto progress = registry->ReadProgress(kIndex);
    ASSERT_TRUE(progress.Succeeded());
    // A stopped preview reads as complete: progress 1000 and the idle procedure.
    EXPECT_EQ(progress->progress, 1000);
    EXPECT_EQ(progress->procedure, LuminaireFirmware::kIdle);
}
