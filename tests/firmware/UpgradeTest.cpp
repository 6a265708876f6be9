/*
 * Tests the firmware upgrade flow end to end against the emulated luminaire and bootloader.
 * Upgrade::Run drives UpgradeController the way the luminaires tab does: access check, identity
 * read, Upgrade, Finish. Each test then compares the command letters the luminaire received,
 * squeezed by Shape, with the expected procedure. Table-driven cases vary the bootloader Settings
 * to cover success from the application or from a running bootloader, a failure at each stage, bar
 * timing during long waits, refused images, an unreadable identity and answers shorter than their
 * layout. Each table loop calls TearDown and Start, so every case gets a fresh clock, air and
 * registry.
 */
#include <functional>
#include <string>
#include <vector>

#include "UpgradeFixture.h"
#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "firmware/BootloaderCommands.h"
#include "firmware/UpgradeController.h"
#include "link/CCommunicationLuminaire.h"

namespace firmware::test {
namespace {

using Settings = sim::EmulatedBootloader::Settings;
using Stage = UpgradeWorker::Stage;
using Result = UpgradeController::DialogResult;

// The command letters with every run of one letter written once plus '+',
// and every block written ("2" and its status polls) as "B": the order of
// the procedure without the number of polls.
std::string Shape(const std::string& commands) {
    // First pass: a '2' followed by one or more '4's becomes a single 'B'. A '2' with no '4' after
    // it is kept as '2'.
    std::string blocks;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] == '2' && i + 1 < commands.size() && commands[i + 1] == '4') {
            blocks.push_back('B');
            while (i + 1 < commands.size() && commands[i + 1] == '4') {
                ++i;
            }
        } else {
            blocks.push_back(commands[i]);
        }
    }
    std::string shape;
    // Second pass: a run of any length keeps its first letter plus one '+', so both "00" and
    // "0000" give "0+".
    for (size_t i = 0; i < blocks.size(); ++i) {
        shape.push_back(blocks[i]);
        if (i + 1 < blocks.size() && blocks[i + 1] == blocks[i]) {
            shape.push_back('+');
            while (i + 1 < blocks.size() && blocks[i + 1] == blocks[i]) {
                ++i;
            }
        }
    }
    return shape;
}

TEST(UpgradeShape, SqueezesPollsAndBlocks) {
    // Trace: the first pass turns "2444" and "24" into "BB", giving "07000044BB56". The second
    // pass then squeezes the runs "000", "44" and "BB".
    EXPECT_EQ(Shape("0700004424442456"), "070+4+B+56");
}

class Upgrade : public UpgradeTest {
protected:
    // The whole flow as the luminaires tab runs it, with the file read.
    // Commands before "Upgrade" go to `entry`.
    Result Run(const TestImage& image) { return Run(image, progress); }
    // Busy must already be true after ReadCurrent, and false again after Finish. Clearing the
    // requests between the two phases splits them into `entry` and the run checked by Commands().
    Result Run(const TestImage& image, app::Progress& bar) {
        controller = std::make_unique<UpgradeController>(*registry, kIndex, boxes, &host);
        EXPECT_TRUE(controller->CheckAccess());
        EXPECT_TRUE(controller->ReadCurrent());
        EXPECT_TRUE(controller->Busy());
        entry = Shape(Commands());
        emu->ClearRequests();
        const Result result = controller->PressUpgrade(image.blocks, image.info, bar);
        // The dialog result goes back into Finish, as the tab does. Finish's own commands
        // therefore belong to the run's shape.
        controller->Finish(result);
        EXPECT_FALSE(controller->Busy());
        return result;
    }
    lnk::CCommunicationLuminaire& Lum() { return *registry->At(kIndex); }
    std::string LastBox() {
        const auto texts = boxes.Texts();
        // Gives an empty string when no box was shown, so a comparison fails instead of reading
        // past the end.
        return texts.empty() ? std::string() : texts.back();
    }

    app::ScriptedProgress progress;
    RecordedHost host;
    std::unique_ptr<UpgradeController> controller;
    std::string entry;
};

// The bar's range is one step per block plus fixedSteps. Starting in the bootloader needs three
// fewer fixed steps, 10 against 13.
struct SuccessCase {
    const char* name;
    Settings settings;
    std::string entry;  // commands before "Upgrade"
    std::string run;    // commands from "Upgrade" to the end
    int fixedSteps;
    FirmwareIdentity current;
};

TEST_F(Upgrade, NewFirmwareRunsAndIsReadBack) {
    const Settings plain;  // named: GCC 12 -O3 misjudges a `{}` here as uninitialised
    Settings confirmNotLoggedIn;
    confirmNotLoggedIn.confirmAnswersNotLoggedIn = true;
    Settings broken;
    // With startsInBootloader set, the entry is "0+4" and no access check is sent.
    broken.startsInBootloader = true;
    const FirmwareIdentity old{"Z4EV", "2.05.01", 2, 5, 1};
    const std::vector<SuccessCase> cases = {
        {"from the application", plain, "0s0v", "070+v14+B+5630+80+ev", 13, old},
        {"8 answered with flag 0x20", confirmNotLoggedIn, "0s0v", "070+v14+B+5630+80+ev", 13, old},
        // No access check and no `7`; the current identity comes from `4`.
        {"from the bootloader", broken, "0+4", "0v14+B+5630+80+ev", 10, old},
    };
    // 0x3000 bytes of image. The block count comes from the reader, so the expectations follow
    // however it splits the image.
    const TestImage image = MakeImage(0x3000, "Z4EV", 2, 6, 0);
    const int blocks = static_cast<int>(image.blocks.size());
    const FirmwareIdentity fresh{"Z4EV", "2.06.00", 2, 6, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown runs before every Start, including the first. With air still null, it skips the
        // backend uninstall.
        TearDown();
        progress.Reset();
        host = {};
        boxes.Clear();
        Start(c.settings);
        // Login level 1 lets CheckAccess pass; NotLoggedInStopsBeforeTheFile shows the flow
        // stopping without it.
        emu->SetLoginLevel(1);

        EXPECT_EQ(Run(image), Result::Ok);
        EXPECT_TRUE(controller->Succeeded());
        EXPECT_EQ(controller->Current(), c.current);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(Shape(Commands()), c.run);
        // One '2' per block means no block was sent twice.
        EXPECT_EQ(Count('2'), blocks);
        // One SetRange call, and the bar ends exactly at its range.
        EXPECT_EQ(progress.Ranges(), std::vector<int>{blocks + c.fixedSteps});
        EXPECT_EQ(progress.Position(), blocks + c.fixedSteps);
        EXPECT_EQ(progress.LastText(app::ProgressText::BootloaderName), "BOOT");
        EXPECT_EQ(progress.LastText(app::ProgressText::BootloaderVersion), "1.03.00");

        // The emulated flash must hold the image bytes from the base onwards, compared byte for
        // byte.
        EXPECT_EQ(bootloader->Flash(0x08000000, image.bytes.size()), image.bytes);
        ASSERT_EQ(host.stored.size(), 1u);
        EXPECT_EQ(host.stored[0], fresh);
        // The identity is read again through the registry, apart from the controller, so this
        // checks the luminaire itself.
        const auto now = ReadIdentity(*registry, kIndex);
        ASSERT_TRUE(now.Answered());
        EXPECT_EQ(*now, fresh);
        // The luminaire itself now carries the new identity: the list, the
        // compatibility level and the service file's "Firmware version" line.
        EXPECT_EQ(Lum().FirmwareKind(), "Z4EV");
        EXPECT_EQ(Lum().VersionText(), "2.06.00");
        EXPECT_EQ(Lum().VersionMajor(), 2);
        EXPECT_EQ(Lum().VersionMinor(), 6);
        EXPECT_EQ(bootloader->Confirmations(), 1);

        // Exactly one box is shown, the success text. The host sees one row refresh for kIndex and
        // one control update.
        EXPECT_EQ(LastBox(), app::StringTable::Load(app::ids::kFirmwareUpgraded));
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(Lum().serviced);
        EXPECT_FALSE(Lum().bootloader);
        EXPECT_EQ(host.refreshed, std::vector<int>{kIndex});
        EXPECT_EQ(host.controlUpdates, 1);
    }
}

TEST_F(Upgrade, RequestsCarryTheirLayouts) {
    Start();
    emu->SetLoginLevel(1);
    // 0x2B00 bytes. The first block holds 224 data bytes.
    const TestImage image = MakeImage(0x2B00, "Z4EV", 2, 7, 3);
    ASSERT_EQ(Run(image), Result::Ok);
    const CFirmwareRecord& first = image.blocks.at(0);
    ASSERT_EQ(first.Length(), 224);
    // A request is the command, a two-byte length with the high byte first, then the data. Here
    // that data is 0x01, the block length 224, the block address 0x08000000 with its low byte
    // first, and the block CRC with its low byte first: 8 bytes of header plus 224 of data gives
    // 232.
    std::vector<uint8_t> block = {'2',
                                  0,
                                  232,
                                  0x01,
                                  224,
                                  0x00,
                                  0x00,
                                  0x00,
                                  0x08,
                                  static_cast<uint8_t>(first.Crc()),
                                  static_cast<uint8_t>(first.Crc() >> 8)};
    block.insert(block.end(), first.Data().begin(), first.Data().end());
    EXPECT_EQ(RequestsFor('2').at(0).Bytes(), block);
    const uint32_t length = image.info.totalLength;
    EXPECT_EQ(length, 0x2B00u);
    // Four data bytes: the total length 0x2B00, low byte first, gives 00 2B 00 00.
    EXPECT_EQ(RequestsFor('1').at(0).Bytes(), (std::vector<uint8_t>{'1', 0, 4, 0x00, 0x2B, 0, 0}));
    const uint16_t crc = image.info.crc;
    EXPECT_EQ(RequestsFor('5').at(0).Bytes(),
              (std::vector<uint8_t>{'5', 0, 2, static_cast<uint8_t>(crc),
                                    static_cast<uint8_t>(crc >> 8)}));
    EXPECT_EQ(RequestsFor('7').at(0).Bytes(), (std::vector<uint8_t>{'7', 0, 1, 0x0A}));
    EXPECT_EQ(RequestsFor('8').at(0).Bytes(),
              (std::vector<uint8_t>{'8', 0, 4, 0x5A, 0xA5, 0x55, 0xAA}));
    // These commands carry no data: just the letter and a zero length.
    for (uint8_t command : {'0', '4', '6', '3', 'v'}) {
        EXPECT_EQ(RequestsFor(command).at(0).Bytes(), (std::vector<uint8_t>{command, 0, 0}));
    }
}

struct FailureCase {
    const char* name;
    std::function<void(Settings&)> fault;
    Stage stage;
    std::string run;  // commands from "Upgrade" to the end
    int blocksSent;   // -1: all
    int leaves = 1;   // `3` requests in all
    bool inBootloader = true;
};

// The worker stops at the failing step; the flow then sends `3` once when
// the bootloader still answers, and reports the failure. A bootloader left
// running refuses the status read, so the read-back ends there.
TEST_F(Upgrade, FailedStepEndsTheRunAndLeavesTheBootloaderOnce) {
    // Only `leaves` differs between the first four cases and the default. The bootloader-start
    // case leaves nothing, because the application never stopped. The restart case counts the
    // worker's '3' and the flow's.
    const std::vector<FailureCase> cases = {
        {"erase longer than 15 s", [](Settings& s) { s.eraseMs = 16000; }, Stage::Erase,
         "070+v14+030e", 0},
        {"erase never ends", [](Settings& s) { s.eraseNeverEnds = true; }, Stage::Erase,
         "070+v14+030e", 0},
        {"second block stuck writing", [](Settings& s) { s.stuckBlock = 1; }, Stage::Write,
         "070+v14+B+030e", 2},
        // No `6` and no `3` from the worker: the one `3` is the flow's.
        {"image CRC refused", [](Settings& s) { s.refuseCrc = true; }, Stage::CheckCrc,
         "070+v14+B+5030e", -1},
        // The application still runs: nothing to leave.
        {"bootloader not up within 5 s", [](Settings& s) { s.enterDelayMs = 6000; }, Stage::Enter,
         "070+ev", 0, 0, false},
        // The worker's own `3`, then the flow's.
        {"application not up within 15 s", [](Settings& s) { s.restartDelayMs = 16000; },
         Stage::Restart, "070+v14+B+5630+30e", -1, 2},
    };
    const TestImage image = MakeImage(0x2C00, "Z4EV", 2, 6, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        boxes.Clear();
        progress.Reset();
        Settings settings;
        // Each fault changes only its own field of default Settings.
        c.fault(settings);
        Start(settings);
        emu->SetLoginLevel(1);

        // The dialog result is Ok even when the upgrade failed. Succeeded and Reached tell failure
        // apart and show where it happened.
        EXPECT_EQ(Run(image), Result::Ok);
        EXPECT_FALSE(controller->Succeeded());
        EXPECT_EQ(controller->Reached(), c.stage);
        EXPECT_EQ(Shape(Commands()), c.run);
        // A blocksSent of -1 is turned into the image's block count.
        const int sent = c.blocksSent < 0 ? static_cast<int>(image.blocks.size()) : c.blocksSent;
        EXPECT_EQ(Count('2'), sent);
        EXPECT_EQ(Count('3'), c.leaves);
        EXPECT_EQ(LastBox(), app::StringTable::Load(app::ids::kFirmwareUpgradeError));
        EXPECT_FALSE(Lum().serviced);
        // Where the luminaire was left, as the list shows it.
        EXPECT_EQ(bootloader->Running() == sim::EmulatedBootloader::Program::Bootloader,
                  c.inBootloader);
        EXPECT_EQ(Lum().bootloader, c.inBootloader);
    }
}

// The clock's time at every step of the bar.
class TimedProgress final : public app::Progress {
public:
    bool Open() override { return true; }
    void SetRange(int upper) override { range = upper; }
    // Stores one timestamp per unit of delta, so `at` has one entry per bar step. The test checks
    // that against the range.
    void Step(int delta) override {
        for (int i = 0; i < delta; ++i) {
            at.push_back(platform::Clock::Current().NowMs());
        }
    }
    void SetText(app::ProgressText, const std::string&) override {}
    void Pump() override {}
    bool Cancelled() override { return false; }
    void Close() override {}

    int range = 0;
    std::vector<int64_t> at;
};

struct WaitCase {
    const char* name;
    std::function<void(Settings&)> slow;
    // For example, the restart case uses -kRestartSteps, which means the wait's steps are the last
    // ones of the bar.
    int first;  // the wait's first step; negative: counted back from the last
    int steps;
};

// A long wait moves the bar no more than every half second, so its steps
// last as long as the wait does; the one that ends the wait may come sooner.
TEST_F(Upgrade, WaitsStepTheBarEveryHalfSecond) {
    constexpr int64_t kHalfSecondMs = 500;
    const std::vector<WaitCase> cases = {
        {"bootloader starting", [](Settings& s) { s.enterDelayMs = 1900; }, 0,
         UpgradeWorker::kEnterSteps},
        {"erase", [](Settings& s) { s.eraseMs = 2400; }, UpgradeWorker::kEnterSteps,
         UpgradeWorker::kEraseSteps},
        {"application restarting", [](Settings& s) { s.restartDelayMs = 2400; },
         -UpgradeWorker::kRestartSteps, UpgradeWorker::kRestartSteps},
    };
    const TestImage image = MakeImage(0x3000, "Z4EV", 2, 6, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        boxes.Clear();
        Settings settings;
        c.slow(settings);
        Start(settings);
        emu->SetLoginLevel(1);

        TimedProgress bar;
        EXPECT_EQ(Run(image, bar), Result::Ok);
        ASSERT_TRUE(controller->Succeeded());
        // Every step was taken and none was skipped or repeated, so `at` lines up with bar
        // positions.
        ASSERT_EQ(static_cast<int>(bar.at.size()), bar.range);
        const int first = c.first < 0 ? bar.range + c.first : c.first;
        // Gaps are checked from the wait's second step to its second-to-last step. The gap into
        // the first step belongs to the stage before. The last step may end the wait early.
        for (int i = first + 1; i < first + c.steps - 1; ++i) {
            const int64_t gap = bar.at[static_cast<size_t>(i)] - bar.at[static_cast<size_t>(i - 1)];
            EXPECT_GE(gap, kHalfSecondMs) << "step " << i;
            // The 150 ms margin leaves room for the extra millisecond that each clock reading
            // adds.
            EXPECT_LT(gap, kHalfSecondMs + 150) << "step " << i;
        }
    }
}

TEST_F(Upgrade, ApplicationRunningAfterAFailureGetsNoLeave) {
    // `8` refused: the new application runs, so nothing more is sent.
    Start();
    emu->SetLoginLevel(1);
    // Reply code 0 with a data byte of 1 makes the confirmation count as refused.
    emu->SetHandler('8', [](const lnk::Message&) { return sim::EmulatedLuminaire::Reply{0, {1}}; });
    EXPECT_EQ(Run(MakeImage(0x2B00, "Z4EV", 2, 6, 0)), Result::Ok);
    EXPECT_FALSE(controller->Succeeded());
    EXPECT_EQ(controller->Reached(), Stage::Confirm);
    // The shape is the same as a successful run. The new application already runs, so no '3'
    // follows.
    EXPECT_EQ(Shape(Commands()), "070+v14+B+5630+80+ev");
    EXPECT_FALSE(Lum().bootloader);
}

TEST_F(Upgrade, NotLoggedInStopsBeforeTheFile) {
    // No SetLoginLevel here, so the luminaire reports no login and the check stops after "0s".
    Start();
    // No host is passed; the flow must work without one.
    UpgradeController upgrade(*registry, kIndex, boxes);
    EXPECT_FALSE(upgrade.CheckAccess());
    EXPECT_EQ(Commands(), "0s");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{app::FormatMessageId(
                                 app::ids::kNotLoggedIn, {std::string("Lamp 1")})});
    EXPECT_FALSE(upgrade.Busy());
}

TEST_F(Upgrade, RefusedImageSendsNothing) {
    struct Case {
        const char* name;
        TestImage image;
        uint32_t message;
    };
    // Start runs once for all cases. Each case builds its own controller on the same registry.
    Start();
    emu->SetLoginLevel(1);
    const std::vector<Case> cases = {
        {"other major on Z4EV", MakeImage(0x2B00, "Z4EV", 3, 0, 0),
         app::ids::kFirmwareIncompatible},
        {"no marker", MakeImage(0x2B00, "Z4EV", 2, 6, 0, false), app::ids::kNoFirmwareImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        UpgradeController upgrade(*registry, kIndex, boxes, &host);
        ASSERT_TRUE(upgrade.CheckAccess());
        ASSERT_TRUE(upgrade.ReadCurrent());
        emu->ClearRequests();
        // A refused image sends nothing while Upgrade is pressed. Finish with Cancel then sends a
        // single '0'.
        EXPECT_EQ(upgrade.PressUpgrade(c.image.blocks, c.image.info, progress), Result::Cancel);
        EXPECT_EQ(Commands(), "");
        upgrade.Finish(Result::Cancel);
        EXPECT_EQ(Commands(), "0");
        EXPECT_FALSE(upgrade.Busy());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{app::StringTable::Load(c.message)});
    }
}

TEST_F(Upgrade, UnreadableIdentityEndsTheFlow) {
    Start();
    emu->SetLoginLevel(1);
    // A 'v' answer of two bytes is too short for an identity. ReadCurrent fails, sends one more
    // '0' and refreshes the row.
    emu->SetHandler('v', [](const lnk::Message&) {
        return sim::EmulatedLuminaire::Reply{0, {'Z', '4'}};
    });
    UpgradeController upgrade(*registry, kIndex, boxes, &host);
    ASSERT_TRUE(upgrade.CheckAccess());
    EXPECT_FALSE(upgrade.ReadCurrent());
    EXPECT_FALSE(upgrade.Busy());
    EXPECT_EQ(Commands(), "0s0v0");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{app::FormatMessageId(
                                 app::ids::kCommunicationError, {std::string("Lamp 1")})});
    EXPECT_EQ(host.refreshed, std::vector<int>{kIndex});
}

// An answer shorter than its layout is a failed command, never read past.
TEST_F(Upgrade, ShortAnswersFail) {
    struct Case {
        const char* name;
        uint8_t command;
        std::vector<uint8_t> data;
        std::function<lnk::CommandResult(lnk::LuminaireRegistry&)> call;
    };
    // An empty block at the flash base; only WriteBlock's failure on a short answer matters here.
    CFirmwareRecord block(0x08000000);
    const std::vector<Case> cases = {
        {"v of six bytes",
         'v',
         {'Z', '4', 'E', 'V', 2, 5},
         [](auto& r) { return ReadIdentity(r, kIndex).result; }},
        {"0 without data", '0', {}, [](auto& r) { return QueryRunState(r, kIndex).result; }},
        {"4 of 17 bytes for the status", '4', std::vector<uint8_t>(17, 1),
         [](auto& r) { return ReadBootStatus(r, kIndex).result; }},
        {"4 of 17 bytes for the identity", '4', std::vector<uint8_t>(17, 1),
         [](auto& r) { return ReadBootIdentity(r, kIndex).result; }},
        {"1 without data", '1', {}, [](auto& r) { return StartImage(r, kIndex, 100); }},
        {"2 without data", '2', {}, [&](auto& r) { return WriteBlock(r, kIndex, block); }},
        {"5 without data", '5', {}, [](auto& r) { return CheckImageCrc(r, kIndex, 1); }},
        {"6 without data", '6', {}, [](auto& r) { return FinishImage(r, kIndex); }},
        {"3 without data", '3', {}, [](auto& r) { return LeaveBootloader(r, kIndex); }},
        {"8 without data or flag", '8', {}, [](auto& r) { return ConfirmApplication(r, kIndex); }},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data is copied into the handler by value because the handler stays installed after
        // this iteration. Each later case replaces the handler for its own command.
        const std::vector<uint8_t> data = c.data;
        emu->SetHandler(c.command, [data](const lnk::Message&) {
            return sim::EmulatedLuminaire::Reply{0, data};
        });
        // A short answer with code 0 must still give Failed, as the comment above the test states.
        EXPECT_TRUE(c.call(*registry).Failed());
    }
    // These wrappers report failure through their result alone and show no box.
    EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
}  // namespace firmware::test
