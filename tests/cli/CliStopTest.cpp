/*
 * Drives the command-line program against an emulated street and stops it the way Ctrl-C does,
 * then checks what each luminaire is left holding. StopTest builds the street with fast
 * bootloaders and runs the program on its own thread through Start and then Finish, so the test
 * can call Interrupt once the bootloaders show enough progress. ConfigStopTest instead wraps Main
 * St 1's scheduler-row handler, so the interrupts come from inside that luminaire's answer at an
 * exact row. Every test expects exit status 130 and reads each luminaire's JSON result through Of.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "config/ConfigStore.h"
#include "sim/ConfigFirmware.h"
#include "sim/EmulatedLuminaire.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/Watchdog.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_cli::CliRun;
using testing_cli::CliTest;
using testing_cli::WriteHex;
using testing_support::Watchdog;
using Program = sim::EmulatedBootloader::Program;

using testing_support::Eventually;

// Counts the requests whose command byte equals command; the tests use it to tell which upgrade
// steps were sent at all.
int CountRequests(const sim::EmulatedLuminaire& lum, uint8_t command) {
    int count = 0;
    for (const auto& request : lum.Requests()) {
        count += request.Command() == command ? 1 : 0;
    }
    return count;
}

// A street whose runs are stopped as Ctrl-C stops them: from the test's
// thread while the program works on its own, or from inside a luminaire's
// answer when the moment must be exact.
class StopTest : public CliTest {
protected:
    // Luminaire i is named Main St i+1. The short delays keep a whole upgrade quick, while the
    // tests still wait on block counts.
    void AddStreet(int count) {
        for (int i = 0; i < count; ++i) {
            auto& fw = AddLuminaire("Main St " + std::to_string(i + 1));
            // Quick program switches and writes: the tests wait for blocks, not time.
            sim::EmulatedBootloader::Settings quick;
            quick.enterDelayMs = 50;
            quick.restartDelayMs = 100;
            quick.eraseMs = 100;
            quick.writeMs = 0;
            fw.bootloader->SetSettings(quick);
        }
    }
    // Finds luminaire i by the address Address builds, so it relies on the street's luminaires
    // having those addresses; for i = 2 the last part is 12.
    sim::EmulatedLuminaire& Lum(size_t i) { return *air->Find(Address(i)); }
    static std::string Address(size_t i) { return "00:1A:7D:00:00:" + std::to_string(10 + i); }

    // Runs the program on a thread of its own while the test watches the street.
    void Start(std::vector<std::string> args) {
        // args is captured by value, so the thread keeps its own copy after Start returns. run is
        // written only on this thread and may be read only after Finish joins it; a runner still
        // joinable at destruction ends the program, as std::thread does.
        runner = std::thread([this, args] { run = Run(args); });
    }
    CliRun Finish() {
        runner.join();
        return run;
    }

    // True once Eventually sees the i-th bootloader report the application as the running program.
    bool RunsApplicationEventually(size_t i) {
        return Eventually(
            [&] { return firmware[i].bootloader->Running() == Program::Application; });
    }

    std::thread runner;
    CliRun run;
};

TEST_F(StopTest, StopMidUpgradeFinishesTheUpgradesUnderWayAndStartsNoOther) {
    Watchdog guard(std::chrono::seconds(120), "upgrade stopped midway");
    AddStreet(3);
    const auto hex = (folder.Path() / "new.hex").string();
    const size_t blocks = testing_cli::WriteBigHex(hex);
    // With two jobs and three luminaires, two upgrades are under way and the third waits. Both
    // must have at least five blocks written before the stop, so neither can count as not begun.
    Start({"--password-file", PasswordFile(), "--json", "--jobs", "2", "upgrade", hex, "--all"});
    ASSERT_TRUE(Eventually([&] {
        return firmware[0].bootloader->BlocksWritten() >= 5 &&
               firmware[1].bootloader->BlocksWritten() >= 5;
    }));
    Interrupt();
    const CliRun done = Finish();

    EXPECT_EQ(done.exit, 130) << done.err;
    EXPECT_THAT(done.err,
                HasSubstr("waiting for 2 upgrades to finish; press Ctrl-C again to abandon them"));
    // One stop lets each upgrade under way reach its last block and exactly one confirmation.
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(firmware[i].bootloader->BlocksWritten(), blocks) << i;
        EXPECT_EQ(firmware[i].bootloader->Confirmations(), 1) << i;
        EXPECT_TRUE(RunsApplicationEventually(i)) << i;
        EXPECT_EQ(done.Of("Main St " + std::to_string(i + 1))["outcome"], "upgraded");
    }
    // The third was never begun: nothing sent, still on its old firmware.
    EXPECT_EQ(CountRequests(Lum(2), '7'), 0);
    EXPECT_EQ(firmware[2].bootloader->Running(), Program::Application);
    const auto third = done.Of("Main St 3");
    EXPECT_EQ(third["ok"], false);
    EXPECT_EQ(third["done"], false);
    EXPECT_THAT(third["messages"][0].get<std::string>(), HasSubstr("stopped before it began"));
}

TEST_F(StopTest, StopBeforeTheFirstBlockGoesBackToTheOldApplication) {
    Watchdog guard(std::chrono::seconds(60), "upgrade stopped before its first block");
    AddStreet(1);
    auto slow = sim::EmulatedBootloader::Settings{};
    slow.enterDelayMs = 1500;  // time to be stopped between `7` and the erase
    slow.restartDelayMs = 100;
    firmware[0].bootloader->SetSettings(slow);
    const auto hex = WriteHex(folder.Path() / "new.hex", 2, 7);
    Start({"--password-file", PasswordFile(), "--json", "upgrade", hex, "Main St 1"});
    // The stop is sent as soon as the first `7` arrives, inside the long enter delay, so the
    // program must leave through `3` and never send a `1`.
    ASSERT_TRUE(Eventually([&] { return CountRequests(Lum(0), '7') > 0; }));
    Interrupt();
    const CliRun done = Finish();

    EXPECT_EQ(done.exit, 130) << done.err;
    EXPECT_EQ(CountRequests(Lum(0), '1'), 0) << "nothing erased";
    EXPECT_EQ(firmware[0].bootloader->BlocksWritten(), 0u);
    EXPECT_GE(CountRequests(Lum(0), '3'), 1) << "left through the bootloader's start";
    EXPECT_TRUE(RunsApplicationEventually(0));
    EXPECT_EQ(firmware[0].bootloader->HeldApplication().minor, 5) << "the old firmware";
    const auto result = done.Of("Main St 1");
    EXPECT_EQ(result["outcome"], "stopped");
    EXPECT_EQ(result["done"], false);
    EXPECT_THAT(result.dump(), HasSubstr("stopped before the first block; it runs its old"));
    EXPECT_THAT(done.err, HasSubstr("waiting for 1 upgrade to finish"));
}

TEST_F(StopTest, SecondStopAbandonsAndNamesEachLuminaireLeftMidStep) {
    Watchdog guard(std::chrono::seconds(60), "upgrade abandoned");
    AddStreet(2);
    const auto hex = (folder.Path() / "new.hex").string();
    const size_t blocks = testing_cli::WriteBigHex(hex);
    Start({"--password-file", PasswordFile(), "--json", "upgrade", hex, "--all"});
    ASSERT_TRUE(Eventually([&] {
        return firmware[0].bootloader->BlocksWritten() >= 5 &&
               firmware[1].bootloader->BlocksWritten() >= 5;
    }));
    // Two interrupts in a row: the second abandons the upgrades under way instead of waiting for
    // them.
    Interrupt();
    Interrupt();
    const CliRun done = Finish();

    EXPECT_EQ(done.exit, 130) << done.err;
    EXPECT_THAT(done.err, HasSubstr("abandoning 2 upgrades"));
    for (size_t i : {0u, 1u}) {
        const std::string name = "Main St " + std::to_string(i + 1);
        // The expected message uses the count read from the bootloader after the run, so the
        // program's report must match what the luminaire really holds.
        const size_t written = firmware[i].bootloader->BlocksWritten();
        EXPECT_LT(written, blocks) << name;
        EXPECT_EQ(firmware[i].bootloader->Running(), Program::Bootloader) << name;
        const std::string state = "left in its bootloader, " + std::to_string(written) + " of " +
                                  std::to_string(blocks) + " blocks written; run the upgrade again";
        EXPECT_THAT(done.err, HasSubstr(name + ": " + state));
        EXPECT_EQ(done.Of(name)["outcome"], "abandoned");
        EXPECT_THAT(done.Of(name)["messages"].dump(), HasSubstr(state));
    }
}

// The planned configuration: every field the write touches differs from
// the factory's, so a luminaire's state tells which writes reached it.
config::CLuminaireConfig Planned() {
    // Each of the 8 days gets row 1 of its scheduler: day 0 starts at hour 5 and day 7 at hour 12,
    // both at fixed level 70.
    config::CLuminaireConfig plan;
    plan.name = "Street plan";
    plan.workMode = config::work_mode::kScheduler;
    plan.fixLevel = 450;
    for (int day = 0; day < 8; ++day) {
        plan.scheduler.hour[day][1] = static_cast<uint8_t>(5 + day);
        plan.scheduler.mode[day][1] = config::entry_mode::kFix;
        plan.scheduler.level[day][1] = 70;
    }
    return plan;
}

// A luminaire's whole configuration. The defaulted == compares the parameters and every row, so
// two states are equal only when nothing differs.
struct LuminaireConfig {
    sim::ConfigFirmware::Parameters params;
    std::vector<sim::ConfigFirmware::Row> rows;
    bool operator==(const LuminaireConfig&) const = default;
};

LuminaireConfig ConfigOf(const sim::ConfigFirmware& config) {
    LuminaireConfig state{config.Params(), {}};
    for (int row = 0; row < sim::ConfigFirmware::kRows; ++row) {
        state.rows.push_back(config.GetRow(row));
    }
    return state;
}

class ConfigStopTest : public StopTest {
protected:
    void SetUp() override {
        StopTest::SetUp();
        // old is Main St 1's state before any write, and it is compared with every luminaire's
        // final state.
        AddStreet(5);
        for (auto* luminaire : luminaires) {
            luminaire->SetIdentity({"Z4EV", 2, 7, 1, false});  // takes configurations sent
        }
        ASSERT_TRUE(config::ExportConfiguration(Planned(), folder.Path() / "plan.cfg"));
        old = ConfigOf(*firmware[0].config);
        // The scheduler rows' writes on Main St 1, counted as they come.
        auto& lum = Lum(0);
        // The earlier `X` handler is kept and called first, so the row is written before the
        // interrupts go out. The stopAtRow-th such request on this luminaire then sends stops
        // interrupts from inside the answer.
        auto write = lum.GetHandler('X');
        lum.SetHandler('X', [this, write](const lnk::Message& request) {
            const auto reply = write(request);
            if (++rowsSeen == stopAtRow) {
                for (int i = 0; i < stops; ++i) {
                    Interrupt();
                }
            }
            return reply;
        });
    }

    LuminaireConfig old;
    int rowsSeen = 0;  // on the air's thread only
    // With 3, the stop comes right after the third row, so rows 0 to 2 hold the plan and the rest
    // do not.
    int stopAtRow = 3;
    int stops = 1;
};

TEST_F(ConfigStopTest, StopMidWriteLeavesEachLuminaireWholeOldOrWholeNew) {
    Watchdog guard(std::chrono::seconds(60), "configuration write stopped");
    // Two jobs over five luminaires: the check allows at most two luminaires begun, one per job,
    // so at least three must still hold the old state.
    const CliRun done = Run({"--password-file", PasswordFile(), "--json", "--jobs", "2", "config",
                             "write", "--file", "plan.cfg", "--all"});
    EXPECT_EQ(done.exit, 130) << done.err;
    EXPECT_THAT(done.err, HasSubstr("configuration write"));
    // Main St 1 was stopped on its third row and wrote the rest.
    const auto planned = ConfigOf(*firmware[0].config);
    EXPECT_NE(planned, old);
    EXPECT_EQ(done.Of("Main St 1")["ok"], true);
    int untouched = 0;
    for (size_t i = 0; i < firmware.size(); ++i) {
        const auto now = ConfigOf(*firmware[i].config);
        // A luminaire that was begun must end exactly like Main St 1; any state between old and
        // planned is a half write.
        EXPECT_TRUE(now == old || now == planned) << "Main St " << i + 1 << " is half written";
        untouched += now == old ? 1 : 0;
    }
    EXPECT_GE(untouched, 3) << "no luminaire begun after the stop";
    EXPECT_THAT(done.Of("Main St 5")["messages"].dump(), HasSubstr("not done"));
}

TEST_F(ConfigStopTest, SecondStopAbandonsAndNamesThePartlyWrittenLuminaire) {
    Watchdog guard(std::chrono::seconds(60), "configuration write abandoned");
    // The second interrupt from the same answer abandons Main St 1 right after its third row. With
    // one job, Main St 2 was never begun, so no message names it.
    stops = 2;
    const CliRun done = Run({"--password-file", PasswordFile(), "--json", "--jobs", "1", "config",
                             "write", "--file", "plan.cfg", "--all"});
    EXPECT_EQ(done.exit, 130) << done.err;
    const std::string state =
        "left with a partly written configuration: parameters and 3 of 8 scheduler rows "
        "written; write the configuration again";
    EXPECT_THAT(done.err, HasSubstr("Main St 1: " + state));
    EXPECT_THAT(done.Of("Main St 1")["messages"].dump(), HasSubstr(state));
    // What the luminaire holds is what the message says.
    const auto now = ConfigOf(*firmware[0].config);
    EXPECT_NE(now.params, old.params);
    for (int row = 0; row < sim::ConfigFirmware::kRows; ++row) {
        // Row 2 must differ from its old value and row 3 must still equal it, matching the 3 of 8
        // in the message.
        EXPECT_EQ(now.rows[static_cast<size_t>(row)] == old.rows[static_cast<size_t>(row)],
                  row >= 3)
            << "row " << row;
    }
    EXPECT_THAT(done.err, Not(HasSubstr("Main St 2:")));
}

}  // namespace
