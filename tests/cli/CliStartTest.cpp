#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/ConfigStore.h"
#include "config/LibraryFile.h"
#include "tests/cli/CliFixture.h"

namespace {

using test_support::ScopedEnv;
using ::testing::HasSubstr;
using testing_cli::CliRun;
using testing_cli::CliTest;
namespace fs = std::filesystem;

// Real Bluetooth unless told otherwise: where it can't be had, the run stops
// with the reason before any work; it never reports on invented luminaires.
TEST_F(CliTest, WithoutABackendChosenTheRunNeverUsesTheDemoStreet) {
    wcl::Backends::Install(nullptr);
    ScopedEnv noBackend("TARVEK_BT_BACKEND", nullptr);
    ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tarvek/bus");
    const CliRun run = Run({"--password-file", PasswordFile(), "config", "read", "--all"}, true);
    EXPECT_EQ(run.exit, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, ::testing::StartsWith("tarvek5-cli: "));
    EXPECT_EQ(wcl::Backends::Current(), nullptr);
}

TEST_F(CliTest, DemoAsksForTheEmulatedStreetAndTheSummarySaysSo) {
    const CliRun run = Run({"--demo", "scan"});
    EXPECT_EQ(backendsAsked, std::vector<std::string>{"sim"});
    const CliRun mixed = Run({"--demo", "--backend", "tcp", "scan"});
    EXPECT_EQ(mixed.exit, 2);
    EXPECT_THAT(mixed.err, HasSubstr("--demo"));

    // The test's own air is a street, not the demo: no such word.
    AddLuminaire("Lamp 1");
    const CliRun own = Run({"scan"});
    EXPECT_THAT(own.out, HasSubstr("1 luminaire: 1 ok"));

    wcl::Backends::Install(nullptr);
    ScopedEnv demo("TARVEK_BT_BACKEND", "sim");
    const CliRun street = Run({"scan", "--no-progress"}, true);
    EXPECT_EQ(street.exit, 0) << street.err;
    EXPECT_THAT(street.out, HasSubstr("7 luminaires on the demo street: "));
}

// Where the library is read from: the same rules as the window's.
TEST_F(CliTest, FindsTheLibraryInTheDataFolder) {
    AddLuminaire("Lamp 1");
    const auto libraryIn = [](const fs::path& folder, const std::string& name) {
        fs::create_directories(folder);
        config::ConfigLibrary library;
        config::CLuminaireConfig cfg;
        cfg.name = name;
        library.Append(std::make_unique<config::CLuminaireConfig>(cfg));
        config::test::WriteBytes(folder / config::kLibraryFileName,
                                 config::LibraryFile::Encode(library));
    };
    libraryIn(folder.Path() / "share" / "tarvek5", "From user data");
    libraryIn(folder.Path() / "site", "From site");
    const std::string password = PasswordFile();

    struct Case {
        const char* name;
        std::vector<std::string> args;  // before the subcommand
        const char* configuration;
        bool refused;      // a usage error, before any luminaire
        const char* told;  // part of the error
    };
    const Case cases[] = {
        {"the user's data folder", {}, "From user data", false, ""},
        {"--data-dir", {"--data-dir", "site"}, "From site", false, ""},
        {"--library wins",
         {"--data-dir", "site", "--library", "share/tarvek5/Tarvek5.dat"},
         "From user data",
         false,
         ""},
        {"--data-dir not there", {"--data-dir", "nowhere"}, "From site", true, "no such folder"},
        {"not in the folder named",
         {"--data-dir", "site"},
         "From user data",
         true,
         "no configuration \"From user data\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--password-file", password, "config", "diff", "--name",
                                 c.configuration, "--all"});
        const CliRun run = Run(args);
        // Found and compared (equal or not), or refused before the scan.
        EXPECT_EQ(run.exit == 2, c.refused) << c.name << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.told)) << c.name;
    }
    // A library in the working folder is the one used, as the design says.
    libraryIn(folder.Path(), "From here");
    const CliRun here =
        Run({"--password-file", password, "config", "diff", "--name", "From here", "--all"});
    EXPECT_NE(here.exit, 2) << here.err;
}

}  // namespace
