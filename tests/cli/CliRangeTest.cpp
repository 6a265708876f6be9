/*
 * Puts fifteen emulated luminaires in range, more than the seven links a scan connects, and checks
 * that scan, status and report account for every wanted luminaire. Connected ones are worked on,
 * the rest are listed as not connected or not done, and the run exits 1 whenever a wanted
 * luminaire was left out. RangeTest adds the luminaires in index order, so Address(i) and
 * NameOf(i) refer to the i-th one added. The helpers count logged requests and collect the names
 * of JSON objects that share one field value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "sim/EmulatedLuminaire.h"
#include "sim/LinkFaults.h"
#include "tests/cli/CliFixture.h"

namespace {

using ::testing::HasSubstr;
using testing_cli::CliRun;
using testing_cli::CliTest;

constexpr int kInRange = 15;  // more than the seven links a scan connects

// Mirrors AddLuminaire's numbering in decimal: index 4 gives :14 and index 14 gives :24.
std::string Address(int i) {
    return "00:1A:7D:00:00:" + std::to_string(10 + i);
}
// Indexes 0 to 7 are North and 8 to 14 are South.
std::string NameOf(int i) {
    return (i < 8 ? "North " : "South ") + std::to_string(i);
}

// Counts the requests in the luminaire's log whose command byte equals `command`.
int CountRequests(const sim::EmulatedLuminaire& lum, uint8_t command) {
    int count = 0;
    for (const auto& request : lum.Requests()) {
        count += request.Command() == command ? 1 : 0;
    }
    return count;
}

// at() throws if any printed object lacks `key` or "name", so every object must carry both.
std::set<std::string> NamesWhere(const CliRun& run, const std::string& key,
                                 const nlohmann::json& value) {
    std::set<std::string> names;
    for (const auto& object : run.Objects()) {
        if (object.at(key) == value) {
            names.insert(object.at("name").get<std::string>());
        }
    }
    return names;
}

// Fifteen luminaires in range: North 0..7 and South 8..14.
class RangeTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        for (int i = 0; i < kInRange; ++i) {
            AddLuminaire(NameOf(i));
        }
    }
    sim::EmulatedLuminaire& Lum(int i) { return *air->Find(Address(i)); }
};

TEST_F(RangeTest, ScanListsEveryLuminaireFoundWithItsLinkState) {
    sim::LinkFaults refusing;
    refusing.refuseConnect = true;
    Lum(14).SetFaults(refusing);  // the scan tries it first and fails

    const CliRun scan = Run({"scan", "--json"});
    EXPECT_EQ(scan.exit, 1) << "eight found but not connected is not all ok";
    ASSERT_EQ(scan.Objects().size(), static_cast<size_t>(kInRange)) << scan.out;
    // 7 connected, 7 not connected and 1 connect failed make up all 15 luminaires.
    EXPECT_EQ(NamesWhere(scan, "connection", "connected").size(), 7u);
    EXPECT_EQ(NamesWhere(scan, "connection", "not connected").size(), 7u);
    EXPECT_EQ(NamesWhere(scan, "connection", "connect failed"), std::set<std::string>{NameOf(14)});
    const auto failed = scan.Of(NameOf(14));
    EXPECT_EQ(failed["ok"], false);
    EXPECT_THAT(failed["messages"].dump(), HasSubstr("connect failed: the link did not open"));
    for (const auto& name : NamesWhere(scan, "connection", "not connected")) {
        EXPECT_THAT(scan.Of(name)["messages"].dump(), HasSubstr("seven links")) << name;
    }

    const CliRun text = Run({"scan"});
    // The text summary lumps the failed connection in with the others: 7 plus 1 gives 8 not
    // connected.
    EXPECT_THAT(text.out, HasSubstr("15 luminaires: 7 ok, 0 failed, 8 not connected"));
    EXPECT_THAT(text.out, HasSubstr("NOT DONE"));
}

// Named luminaires get the links, wherever the scan's own order puts them.
TEST_F(RangeTest, NamedTargetsAreTheOnesConnected) {
    const struct {
        const char* what;
        std::vector<std::string> targets;
        std::set<std::string> worked;
    } cases[] = {
        {"addresses",
         {Address(0), Address(3), "00:1a:7d:00:00:14"},
         {"North 0", "North 3", "North 4"}},
        {"a name pattern", {"North [0-2]"}, {"North 0", "North 1", "North 2"}},
        {"both", {"North 1", Address(5)}, {"North 1", "North 5"}},
        {"seven",
         {"North [0-6]"},
         {"North 0", "North 1", "North 2", "North 3", "North 4", "North 5", "North 6"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"status", "--json"};
        args.insert(args.end(), c.targets.begin(), c.targets.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.exit, 0) << c.what << "\n" << run.out << run.err;
        EXPECT_EQ(NamesWhere(run, "ok", true), c.worked) << c.what;
        // Only the named luminaires are printed, even though the scan found all fifteen.
        EXPECT_EQ(run.Objects().size(), c.worked.size()) << c.what << ": only the ones named";
    }
}

// More wanted than seven links: the rest are listed as not done, never
// left out of the count, and the run fails.
TEST_F(RangeTest, WantedLuminairesBeyondSevenAreNotDone) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        size_t wanted;
    } cases[] = {
        {"--all", {"status", "--all", "--json"}, kInRange},
        {"a pattern for nine", {"status", "North *", "S*4", "--json"}, 9},
    };
    for (const auto& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.exit, 1) << c.what;
        ASSERT_EQ(run.Objects().size(), c.wanted) << c.what;
        EXPECT_EQ(NamesWhere(run, "ok", true).size(), 7u) << c.what;
        const auto notDone = NamesWhere(run, "done", false);
        // 15 wanted leave 8 not done, and 9 wanted leave 2.
        EXPECT_EQ(notDone.size(), c.wanted - 7) << c.what;
        for (const auto& name : notDone) {
            EXPECT_THAT(run.Of(name)["messages"].dump(), HasSubstr("not done: not connected"));
        }
    }
    const CliRun text = Run({"status", "--all"});
    EXPECT_THAT(text.out, HasSubstr("15 luminaires: 7 ok, 0 failed, 8 not done"));
}

// A luminaire the scan could not connect is accounted for as not done and
// is never worked on; one that was not wanted is not mentioned.
TEST_F(RangeTest, UnconnectedLuminairesAreNeverWorkedOn) {
    sim::LinkFaults refusing;
    refusing.refuseConnect = true;
    Lum(1).SetFaults(refusing);  // wanted
    Lum(9).SetFaults(refusing);  // not wanted
    // North 0 to 3 are wanted. North 1 refuses, so 3 work, 4 objects are printed, and the run
    // fails.
    const CliRun run = Run({"status", "North [0-3]", "--json"});
    EXPECT_EQ(run.exit, 1) << run.out;
    EXPECT_EQ(NamesWhere(run, "ok", true),
              (std::set<std::string>{"North 0", "North 2", "North 3"}));
    const auto refused = run.Of("North 1");
    EXPECT_EQ(refused["done"], false);
    EXPECT_EQ(refused["connection"], "connect failed");
    EXPECT_EQ(refused["messages"],
              nlohmann::json::array({"not done: connect failed: the link did not open (out of "
                                     "range, refused or not paired)"}));
    EXPECT_EQ(run.Objects().size(), 4u) << "South 9 is no business of this run";
    // The refused luminaire must never receive the 'e' command.
    EXPECT_EQ(CountRequests(Lum(1), 'e'), 0);
    // Indexes from 4 up were never named, so none of them may have been connected.
    for (int i = 4; i < kInRange; ++i) {
        EXPECT_EQ(Lum(i).ConnectCount(), 0) << NameOf(i) << " took a link it was not named for";
    }
}

TEST_F(RangeTest, ReportNeverSaysAllOkWithLuminairesLeftOut) {
    // With no target given, the report row count checked below expects all fifteen in range.
    const CliRun run =
        Run({"--password-file", PasswordFile(), "report", "--csv", "site.csv", "--no-progress"});
    EXPECT_EQ(run.exit, 1) << run.out << run.err;
    std::ifstream csv(folder.Path() / "site.csv");
    std::string line;
    std::getline(csv, line);  // header
    int rows = 0;
    int notDone = 0;
    while (std::getline(csv, line)) {
        ++rows;
        // A not-done row is a failed row: it carries ",no," and the reason it was not connected.
        if (line.find(",no,") != std::string::npos &&
            line.find("not done: not connected") != std::string::npos) {
            ++notDone;
        }
    }
    EXPECT_EQ(rows, kInRange);
    EXPECT_EQ(notDone, kInRange - 7);
}

}  // namespace
