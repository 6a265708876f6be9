// The command line meets the same rules as the window: the version gates of
// every action, and the checks of what the user typed before anything is
// sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "config/ConfigStore.h"
#include "sim/ConfigFirmware.h"
#include "sim/LuminaireFirmware.h"
#include "tests/cli/CliFixture.h"

namespace {

using ::testing::HasSubstr;
using testing_cli::CliRun;
using testing_cli::CliTest;

constexpr const char* kRefused = "Error - version incompatibility.";

// Main St 1 on current firmware (level 4), Main St 2 on 2.05 (level 2),
// Main St 3 on 2.06 (level 3) and Park Lane 1 running its bootloader.
class MixedStreet : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        const sim::EmulatedLuminaire::Identity identities[] = {
            {"Z4EV", 2, 7, 1, false},
            {"Z4EV", 2, 5, 1, false},
            {"Z4EV", 2, 6, 1, false},
            {"BOOT", 1, 3, 0, true},
        };
        const char* names[] = {"Main St 1", "Main St 2", "Main St 3", "Park Lane 1"};
        for (size_t i = 0; i < std::size(names); ++i) {
            AddLuminaire(names[i]);
            luminaires.back()->SetIdentity(identities[i]);
        }
        password = PasswordFile();
    }

    // Requests with `command` luminaire `n` (from 0) received.
    size_t Sent(size_t n, uint8_t command) const {
        size_t count = 0;
        for (const auto& request : luminaires.at(n)->Requests()) {
            count += request.Command() == command ? 1 : 0;
        }
        return count;
    }
    void ClearRequests() {
        for (auto* luminaire : luminaires) {
            luminaire->ClearRequests();
        }
    }

    std::string password;
};

TEST_F(MixedStreet, EveryCommandRefusesTheLuminairesItsGateKeepsOut) {
    config::CLuminaireConfig plan;
    plan.name = "Plan";
    ASSERT_TRUE(config::ExportConfiguration(plan, folder.Path() / "plan.cfg"));
    struct Case {
        std::vector<std::string> args;
        uint8_t command;                   // what a refused luminaire must never get
        std::vector<std::string> refused;  // the others pass
    };
    const std::vector<Case> cases = {
        {{"config", "write", "--file", "plan.cfg"}, 'Q', {"Main St 2", "Park Lane 1"}},
        {{"dali", "read"}, 'a', {"Park Lane 1"}},
        {{"dali", "address", "--drivers", "2"}, 'D', {"Main St 2", "Main St 3", "Park Lane 1"}},
        {{"service-file", "--out-dir", folder.Path().string()}, 'z', {"Park Lane 1"}},
        {{"name", "--set", "Lamp"}, 'O', {"Main St 2", "Main St 3", "Park Lane 1"}},
        {{"clock", "--set", "2026-12-13 06:00:00"}, 'R', {"Main St 2", "Main St 3", "Park Lane 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.at(1));
        ClearRequests();
        std::vector<std::string> args{"--password-file", password, "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("--all");
        const CliRun run = Run(args);
        EXPECT_EQ(run.exit, 1) << run.out << run.err;
        for (size_t n = 0; n < luminaires.size(); ++n) {
            const std::string name = luminaires[n]->Name();
            const auto result = run.Of(name);
            if (result.is_null()) {
                continue;
            }
            const bool refused =
                std::find(c.refused.begin(), c.refused.end(), name) != c.refused.end();
            EXPECT_EQ(result["ok"], !refused) << name << " " << result;
            if (refused) {
                EXPECT_THAT(result["messages"].dump(), HasSubstr(kRefused)) << name;
                EXPECT_EQ(Sent(n, c.command), 0u) << name;
            } else {
                EXPECT_GT(Sent(n, c.command), 0u) << name;
            }
        }
    }
}

TEST_F(MixedStreet, ALevelThreeLuminaireIsWarnedAboutWhereTheWindowWarns) {
    const CliRun run = Run({"--password-file", password, "--json", "dali", "read", "--parameter",
                            "AOC_PGM_VALUE", "Main St 3"});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(run.Of("Main St 3")["messages"],
              nlohmann::json::array(
                  {"Warning - version incompatibility. Some values may be incorrect."}));
}

}  // namespace
