/*
 * Drives the PIR and FIX preview flows end to end against two emulated luminaires with full
 * firmware, a fake clock, and scripted boxes and windows. The fixture wraps each luminaire's
 * progress poll so that it advances the clock and can be frozen. RecordingDisplay captures what
 * the display was told. PreviewCommands and SelectionRequests reduce the luminaires' received
 * requests to readable strings. Tests check the result code, the commands sent (a stop form only
 * on cancel), the fade caps and time limits. They also check that selected luminaires are held at
 * level 0 during a preview and get their selection signal back afterwards, even on failure.
 */
#include "ops/config_editor/PreviewFlow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "link/CCommunicationLuminaire.h"
#include "ops/ports/ScriptedPorts.h"
#include "platform/Clock.h"
#include "sim/FullFirmware.h"
#include "tests/link/LinkFixture.h"

namespace {

using ops::PreviewEnd;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what the editor would show.
class RecordingDisplay final : public ops::PreviewDisplay {
public:
    void Begin() override { ++begins; }
    void SetStage(uint8_t stage) override { stages.insert(stage); }
    void AdvanceBar(int delta) override { bar += delta; }
    void End() override { ++ends; }
    // Begin and End are counted so tests can check that they come once per preview; bar is the sum
    // of every AdvanceBar delta.
    int begins = 0, ends = 0, bar = 0;
    // A set keeps each stage once, so it shows which stages were reached but not their order or
    // repeats.
    std::set<uint8_t> stages;
};

// Two selected, logged-in luminaires; the first is being set up. Every
// progress poll moves the fake clock on by half a second, so a preview of
// tens of seconds takes a few dozen polls.
class PreviewFlowTest : public testing_link::AirTest {
public:  // the case table arranges members through a reference
    // The fake clock is installed before the luminaires and registry are made.
    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        for (int i = 0; i < 2; ++i) {
            auto& emu = air->AddLuminaire("00:00:00:00:0E:0" + std::to_string(i + 1),
                                          "Lamp " + std::to_string(i + 1));
            firmware[i] = sim::InstallFullFirmware(emu, 1);
            emu.SetLoginLevel(1);
            const auto poll = emu.GetHandler('p');
            // The existing 'p' handler is captured and wrapped. Each progress poll first moves the
            // clock on by pollAdvanceMs. When stuck is set, it then overwrites the first two reply
            // bytes.
            emu.SetHandler('p', [this, poll](const lnk::Message& m) {
                clock.Advance(pollAdvanceMs);
                auto reply = poll(m);
                if (stuck && reply.data.size() >= 2) {
                    reply.data[0] = 0xF4;  // progress 500 for ever
                    reply.data[1] = 0x01;
                }
                return reply;
            });
            emus[i] = &emu;
        }
        registry = testing_link::ScannedRegistry(ports, sink, 2);
        for (int i = 0; i < 2; ++i) {
            registry->At(i)->selected = true;
            // Clearing each luminaire's requests after the scan leaves only what the preview
            // itself sends.
            emus[i]->ClearRequests();
        }
        // The luminaire at index 0 may be either emulated one.
        lamp = registry->At(0)->Name() == "Lamp 1" ? emus[0] : emus[1];
        // lampFirmware must belong to the same luminaire as lamp, since tests read the sent
        // profile from its application.
        lampFirmware = lamp == emus[0] ? &firmware[0] : &firmware[1];
    }
    void TearDown() override {
        // The registry is released first, while the clock guard still exists, and the base fixture
        // last.
        registry.reset();
        clockGuard.reset();
        AirTest::TearDown();
    }

    // The preview commands the lamp received, in order: "H", "H stop", "P".
    std::vector<std::string> PreviewCommands() const {
        std::vector<std::string> out;
        // A command whose data bytes are all zero counts as the stop form; an empty payload also
        // passes all_of and so reads as stop.
        for (const auto& m : lamp->Requests()) {
            if (m.Command() == 'H' || m.Command() == 'P') {
                const auto data = m.Data();
                const bool stop =
                    std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0; });
                out.push_back(std::string(1, static_cast<char>(m.Command())) +
                              (stop ? " stop" : ""));
            }
        }
        return out;
    }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    sim::EmulatedLuminaire* emus[2] = {};
    sim::FullFirmware firmware[2];
    sim::EmulatedLuminaire* lamp = nullptr;
    sim::FullFirmware* lampFirmware = nullptr;
    // Both are read by the poll handler installed in SetUp: pollAdvanceMs is the clock step per
    // poll, and stuck freezes the reported progress.
    std::atomic<int64_t> pollAdvanceMs{500};
    std::atomic<bool> stuck{false};
    // Each problem text the scripted ports report becomes a non-fatal test failure.
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};
    std::unique_ptr<lnk::LuminaireRegistry> registry;
    RecordingDisplay display;
};

TEST_F(PreviewFlowTest, PirPreviewPlaysTheCappedCycleAndEndsWithoutStop) {
    config::CLuminaireConfig cfg;
    cfg.pirFadeInTime = 400;    // 40 s, cut to 15 s
    cfg.pirFadeOutTime = 1000;  // 100 s, cut to 15 s
    cfg.pirOnLevel = 900;
    cfg.pirDimLevel = 200;

    // A preview that runs its cycle out sends only its start 'H', with no stop form after it.
    EXPECT_EQ(ops::RunPirPreview(*registry, 0, cfg, ports, display, ports, nullptr),
              PreviewEnd::Finished);
    EXPECT_THAT(PreviewCommands(), ElementsAre("H"));
    const auto profile = lampFirmware->application->LastProfile();
    // 400 and 1000 tenths are both cut to 150, i.e. 15 s, while the levels pass through unchanged.
    EXPECT_EQ(profile.fadeIn, 150);
    EXPECT_EQ(profile.fadeOut, 150);
    EXPECT_EQ(profile.onLevel, 900);
    EXPECT_EQ(profile.dimLevel, 200);
    // Stages 0 to 5 must each have been shown at least once; others may appear too.
    EXPECT_THAT(display.stages, testing::IsSupersetOf({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(display.begins, 1);
    EXPECT_EQ(display.ends, 1);

    ASSERT_EQ(ports.WindowCount(), 1u);
    auto& wait = ports.Window(0);
    // The wait window gets the single range -1 and closes exactly once.
    EXPECT_THAT(wait.Ranges(), ElementsAre(-1));
    EXPECT_EQ(wait.LastText(app::ProgressText::Caption), "PIR preview in progress, please wait...");
    EXPECT_EQ(wait.Closes(), 1);
    // Both selected luminaires held at 0 during the preview, signalling again after it.
    for (auto& fw : firmware) {
        EXPECT_TRUE(fw.application->SelectionSignal().on);
    }
    // Each luminaire's first and last requests are selection ('U') requests: the hold before the
    // preview and the restored signal after it.
    for (auto* emu : emus) {
        const auto sent = emu->Requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front().Command(), 'U');
        EXPECT_EQ(sent.back().Command(), 'U');
    }
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(PreviewFlowTest, CancelSendsTheStopFormOfItsPreview) {
    for (const bool pir : {true, false}) {
        SCOPED_TRACE(pir ? "PIR" : "FIX");
        lamp->ClearRequests();
        // Cancelling the window after three pumps, while the preview is still running, must send
        // the stop form of the command that was started and leave no preview running in the
        // firmware.
        ports.CancelNextWindowAfterPumps(3);
        const config::CLuminaireConfig cfg;
        const PreviewEnd end =
            pir ? ops::RunPirPreview(*registry, 0, cfg, ports, display, ports, nullptr)
                : ops::RunFixPreview(*registry, 0, cfg, ports, display, ports, nullptr);
        EXPECT_EQ(end, PreviewEnd::Cancelled);
        EXPECT_THAT(PreviewCommands(), ElementsAre(pir ? "H" : "P", pir ? "H stop" : "P stop"));
        EXPECT_FALSE(lampFirmware->application->PreviewRunning());
    }
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(PreviewFlowTest, FixPreviewFillsTheBarAndStepsTheLevel) {
    config::CLuminaireConfig cfg;
    cfg.fixLevel = 700;
    EXPECT_EQ(ops::RunFixPreview(*registry, 0, cfg, ports, display, ports, nullptr),
              PreviewEnd::Finished);
    EXPECT_THAT(PreviewCommands(), ElementsAre("P"));
    const auto profile = lampFirmware->application->LastProfile();
    EXPECT_EQ(profile.onLevel, 700);
    // A FIX preview sends the fixed level as both on and dim level, with no fade-in.
    EXPECT_EQ(profile.dimLevel, 700);
    EXPECT_EQ(profile.fadeIn, 0);
    // The progress bar deltas add up to exactly 1000 over a finished FIX preview.
    EXPECT_EQ(display.bar, 1000);
    EXPECT_EQ(ports.Window(0).LastText(app::ProgressText::Caption),
              "FIX preview in progress, please wait...");
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

// Every selection request each luminaire received, in order: "hold <level>"
// for the steady level form, "start" and "stop" for the signal.
std::vector<std::string> SelectionRequests(const sim::EmulatedLuminaire& emu) {
    std::vector<std::string> out;
    for (const auto& m : emu.Requests()) {
        if (m.Command() != 'U') {
            continue;
        }
        const auto d = m.Data();
        // A payload that is not exactly 10 bytes is marked instead of decoded, so a wrong length
        // shows up as an unexpected string.
        if (d.size() != 10) {
            out.push_back("malformed");
            continue;
        }
        // Levels are little-endian in bytes 6-7 and 8-9; for example 0x2C then 0x01 reads as 44 +
        // 256 = 300.
        const int high = d[6] | d[7] << 8;
        const int low = d[8] | d[9] << 8;
        // The steady form needs byte 0 equal to 1, bytes 1 to 3 zero and equal levels; bytes 4 and
        // 5 are not looked at. Any other payload is a start when byte 0 is 1 and a stop otherwise.
        const bool steady = d[0] == 1 && d[1] == 0 && d[2] == 0 && d[3] == 0 && high == low;
        out.push_back(steady ? "hold " + std::to_string(high) : d[0] == 1 ? "start" : "stop");
    }
    return out;
}

// Only the selected luminaires are held, at level 0, while the preview
// plays, and only they get their selection signal back; one left out of the
// selection is never touched.
TEST_F(PreviewFlowTest, OnlyTheSelectedAreHeldDarkAndSignalledAgain) {
    struct Case {
        const char* name;
        bool pir;
        bool otherSelected;
    };
    const Case cases[] = {
        {"PIR, both selected", true, true},
        {"PIR, only the one set up", true, false},
        {"FIX, both selected", false, true},
        {"FIX, only the one set up", false, false},
    };
    // Registry index 0 is lamp, so index 1 is whichever emulated luminaire lamp is not.
    sim::EmulatedLuminaire* other = lamp == emus[0] ? emus[1] : emus[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the second luminaire's selection changes between cases; the one being set up stays
        // selected.
        registry->At(1)->selected = c.otherSelected;
        for (auto* emu : emus) {
            emu->ClearRequests();
        }
        const config::CLuminaireConfig cfg;
        const PreviewEnd end =
            c.pir ? ops::RunPirPreview(*registry, 0, cfg, ports, display, ports, nullptr)
                  : ops::RunFixPreview(*registry, 0, cfg, ports, display, ports, nullptr);
        EXPECT_EQ(end, PreviewEnd::Finished);
        EXPECT_THAT(SelectionRequests(*lamp), ElementsAre("hold 0", "start"));
        if (c.otherSelected) {
            EXPECT_THAT(SelectionRequests(*other), ElementsAre("hold 0", "start"));
        } else {
            EXPECT_THAT(SelectionRequests(*other), IsEmpty());
            // A luminaire left out of the selection must receive no request of any kind, not just
            // no selection request.
            EXPECT_THAT(other->Requests(), IsEmpty());
        }
        // The hold comes before the preview starts, the signal after it ends.
        const auto sent = lamp->Requests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front().Command(), 'U');
        EXPECT_EQ(sent.back().Command(), 'U');
        EXPECT_THAT(PreviewCommands(), ElementsAre(c.pir ? "H" : "P"));
    }
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(PreviewFlowTest, PreviewThatNeverEndsGivesUpAfterItsLimitWithoutStop) {
    stuck = true;
    config::CLuminaireConfig cfg;
    cfg.pirFadeInTime = 400;
    cfg.pirFadeOutTime = 1000;
    const int64_t start = clock.NowMs();
    // With progress frozen, the PIR preview runs until its 55 s limit. Each poll adds 500 ms, so
    // the elapsed time can pass the limit by at most one poll, hence the 550 ms slack.
    EXPECT_EQ(ops::RunPirPreview(*registry, 0, cfg, ports, display, ports, nullptr),
              PreviewEnd::TimedOut);
    const int64_t took = clock.NowMs() - start;
    EXPECT_GT(took, 55000);
    EXPECT_LE(took, 55000 + 550);
    // A timed-out preview sends no stop form.
    EXPECT_THAT(PreviewCommands(), ElementsAre("H"));

    lamp->ClearRequests();
    const int64_t fixStart = clock.NowMs();
    // The FIX preview gives up after 15 s, with the same one-poll slack.
    EXPECT_EQ(ops::RunFixPreview(*registry, 0, cfg, ports, display, ports, nullptr),
              PreviewEnd::TimedOut);
    EXPECT_GT(clock.NowMs() - fixStart, 15000);
    EXPECT_LE(clock.NowMs() - fixStart, 15000 + 550);
    EXPECT_THAT(PreviewCommands(), ElementsAre("P"));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(PreviewFlowTest, FailuresEndQuietlyAndAlwaysRestoreTheSelectionSignal) {
    struct Case {
        const char* name;
        // Each case prepares the fixture through arrange. It then gives the preview result, the
        // error boxes expected and the preview commands the lamp must have received.
        std::function<void(PreviewFlowTest&)> arrange;
        PreviewEnd end;
        std::vector<std::string> boxes;
        std::vector<std::string> commands;
    };
    // The no-window case fails before anything is sent, so no command is listed; the other two
    // list the 'H' that went out before the failure.
    const std::vector<Case> cases = {
        {"no wait window",
         [](auto& t) { t.ports.FailNextWindow(); },
         PreviewEnd::NoWindow,
         {"Critical error, please restart application."},
         {}},
        {"not logged in",
         [](auto& t) { t.lamp->SetLoginLevel(0); },
         PreviewEnd::Failed,
         {"You can't execute this operation.\nLuminaire: Lamp 1\nLog in and try again."},
         {"H"}},
        {"progress lost",
         [](auto& t) { t.lamp->SetSilent('p', true); },
         PreviewEnd::Failed,
         {"Error during communication with luminaire.\nLuminaire: Lamp 1"},
         {"H"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Login, silence and requests are reset at the start of each case, so one case's arrange
        // does not carry into the next.
        lamp->SetLoginLevel(1);
        lamp->SetSilent('p', false);
        lamp->ClearRequests();
        c.arrange(*this);
        for (const auto& text : c.boxes) {
            ports.ExpectBox(text, app::MessageIcon::Error);
        }
        EXPECT_EQ(ops::RunPirPreview(*registry, 0, config::CLuminaireConfig(), ports, display,
                                     ports, nullptr),
                  c.end);
        EXPECT_EQ(PreviewCommands(), c.commands);
        lamp->SetLoginLevel(1);
        // Whatever the outcome, both luminaires' firmware must end with the selection signal on.
        for (auto& fw : firmware) {
            EXPECT_TRUE(fw.application->SelectionSignal().on);
        }
        EXPECT_THAT(ports.Verify(), IsEmpty());
    }
}

}  // namespace
