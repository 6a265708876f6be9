// The command line meets the same rules as the window: the version gates of
// every action, and the checks of what the user typed before anything is
// sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "cli/CliEnvironment.h"
#include "config/ConfigStore.h"
#include "firmware/ImageInfo.h"
#include "sim/ConfigFirmware.h"
#include "sim/EmulatedLuminaire.h"
#include "sim/FullFirmware.h"
#include "sim/LuminaireFirmware.h"
#include "sim/TcpLuminaireServer.h"
#include "tests/cli/CliFixture.h"
#include "tests/firmware/HexText.h"

namespace {

using ::testing::HasSubstr;
using testing_cli::CliRun;
using testing_cli::CliTest;

// Refusal text looked for in a refused luminaire's messages; it is matched as a substring of the
// dumped messages array, so other messages may stand beside it.
constexpr const char* kRefused = "Error - version incompatibility.";

// Main St 1 on current firmware (level 4), Main St 2 on 2.05 (level 2),
// Main St 3 on 2.06 (level 3) and Park Lane 1 running its bootloader.
class MixedStreet : public CliTest {
protected:
    // The base SetUp runs first, so the fixture's folder and luminaire list exist before the four
    // luminaires are added to them.
    void SetUp() override {
        CliTest::SetUp();
        const sim::EmulatedLuminaire::Identity identities[] = {
            {"Z4EV", 2, 7, 1, false},
            {"Z4EV", 2, 5, 1, false},
            {"Z4EV", 2, 6, 1, false},
            {"BOOT", 1, 3, 0, true},
        };
        const char* names[] = {"Main St 1", "Main St 2", "Main St 3", "Park Lane 1"};
        // identities[i] and names[i] are paired by index, so both arrays must keep the same order
        // and length.
        for (size_t i = 0; i < std::size(names); ++i) {
            AddLuminaire(names[i]);
            // SetIdentity goes to luminaires.back(), the luminaire AddLuminaire has just added, so
            // each identity lands on the name beside it.
            luminaires.back()->SetIdentity(identities[i]);
        }
        // Made once in SetUp and passed after --password-file by the tests below that need a
        // login.
        password = PasswordFile();
    }

    // Requests with `command` luminaire `n` (from 0) received.
    size_t Sent(size_t n, uint8_t command) const {
        size_t count = 0;
        // Counts every request the emulated luminaire has logged so far, so a loop over cases must
        // call ClearRequests between runs or earlier runs are counted too; at() throws
        // std::out_of_range for an index past the luminaires added.
        for (const auto& request : luminaires.at(n)->Requests()) {
            count += request.Command() == command ? 1 : 0;
        }
        return count;
    }
    void ClearRequests() {
        // Empties each luminaire's request log so Sent and Requests().empty() see only the next
        // run.
        for (auto* luminaire : luminaires) {
            luminaire->ClearRequests();
        }
    }

    // Path of the password file written in SetUp.
    std::string password;
};

// Each case runs with --all against all four luminaires. A refused luminaire must report ok false
// with kRefused and must get no request of the case's command. Any other luminaire must report ok
// true and get at least one. For example, for name --set only Main St 1 passes, so only it may
// receive 'O' requests.
TEST_F(MixedStreet, EveryCommandRefusesTheLuminairesItsGateKeepsOut) {
    config::CLuminaireConfig plan;
    plan.name = "Plan";
    // The cases name the file as plain plan.cfg, the same name it is written under in the fixture
    // folder.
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
        // Labels each failure with the first two words of the case, for example "dali address";
        // at(1) needs every case to have at least two arguments.
        SCOPED_TRACE(c.args.front() + " " + c.args.at(1));
        ClearRequests();
        // Global options go before the subcommand and --all after the case's own arguments; --json
        // makes run.Of able to pick out each luminaire's result.
        std::vector<std::string> args{"--password-file", password, "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("--all");
        const CliRun run = Run(args);
        // Exit 1 rather than 0, because every case refuses at least one luminaire; the output is
        // printed only to explain a failure.
        EXPECT_EQ(run.exit, 1) << run.out << run.err;
        for (size_t n = 0; n < luminaires.size(); ++n) {
            const std::string name = luminaires[n]->Name();
            const auto result = run.Of(name);
            // A luminaire the run gave no result for is skipped rather than failed.
            if (result.is_null()) {
                continue;
            }
            const bool refused =
                std::find(c.refused.begin(), c.refused.end(), name) != c.refused.end();
            EXPECT_EQ(result["ok"], !refused) << name << " " << result;
            if (refused) {
                EXPECT_THAT(result["messages"].dump(), HasSubstr(kRefused)) << name;
                // The gate must act before any request of the gated command goes out, not merely
                // turn down the reply.
                EXPECT_EQ(Sent(n, c.command), 0u) << name;
            } else {
                // Without this check, a command that sent nothing to anyone would pass every
                // refused check.
                EXPECT_GT(Sent(n, c.command), 0u) << name;
            }
        }
    }
}

TEST_F(MixedStreet, ALevelThreeLuminaireIsWarnedAboutWhereTheWindowWarns) {
    // Main St 3, at level 3, is let through dali read with a warning instead of a refusal: the
    // exit is 0 and the warning is the only message.
    const CliRun run = Run({"--password-file", password, "--json", "dali", "read", "--parameter",
                            "AOC_PGM_VALUE", "Main St 3"});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(run.Of("Main St 3")["messages"],
              nlohmann::json::array(
                  {"Warning - version incompatibility. Some values may be incorrect."}));
}

// What the user typed is checked before the scan: a usage error (exit 2,
// one line naming what is wrong) and not one request on the air.
TEST_F(MixedStreet, InputTheLuminairesCannotTakeIsRefusedBeforeAnythingIsSent) {
    // Three inputs: a file that is no HEX at all, a file whose first line is empty, and a file
    // whose first line holds only spaces and a carriage return with a value on the second line, so
    // a password is taken from the first line alone.
    std::ofstream(folder.Path() / "garbage.hex") << "this is no HEX file\n";
    std::ofstream(folder.Path() / "blank") << "\n";
    std::ofstream(folder.Path() / "spaces") << "   \r\n1234\n";
    const std::string blank = (folder.Path() / "blank").string();
    const std::string spaces = (folder.Path() / "spaces").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case trips one check. They cover characters outside the luminaire's set, the
    // 24-character name and 240-character description limits (25 and 241 are one past each), a
    // blank name, dates just outside 2000-01-01 to 2099-12-31, a corrupt HEX file, and an empty
    // first password line from a file or from standard input.
    const std::vector<Case> cases = {
        {{"name", "--set", "\xC5\x81\xC3\xB3\x64\xC5\xBA 1", "--all"},  // "Łódź 1"
         "--set: The luminaire name can't be sent: the luminaire's character set has no "
         "\"\xC5\x81\""},
        {{"name", "--set", std::string(25, 'x'), "--all"},
         "--set: The luminaire name is too long: 25 characters, at most 24."},
        {{"name", "--set", "Lamp", "--description", std::string(241, 'd'), "--all"},
         "--description: The luminaire description is too long: 241 characters, at most 240."},
        {{"name", "--set", "Lamp", "--description", "Line \xE2\x86\x92 2", "--all"},  // an arrow
         "the luminaire's character set has no \"\xE2\x86\x92\""},
        {{"name", "--set", "   ", "--all"}, "Luminaire name can't be empty"},
        {{"clock", "--set", "2100-01-01 00:00:00", "--all"},
         "--set: Enter value in range between 2000-01-01 and 2099-12-31."},
        {{"clock", "--set", "1999-12-31 23:59:59", "--all"}, "2000-01-01 and 2099-12-31"},
        {{"upgrade", (folder.Path() / "garbage.hex").string(), "--all"},
         "garbage.hex: Selected file is corrupted, select other file. (line 1)"},
        {{"--password-file", blank, "login", "--all"}, "no password on the first line of"},
        {{"--password-file", spaces, "login", "--all"}, "no password on the first line of"},
        {{"--password-file", "-", "login", "--all"},
         "no password on the first line of the standard input"},
    };
    for (const auto& c : cases) {
        // For the password cases the label is "--password-file" and the path.
        SCOPED_TRACE(c.args.at(0) + " " + c.args.at(1));
        ClearRequests();
        // Standard input holds only a newline, so the "-" case finds an empty first line.
        standardInput = "\n";
        const CliRun run = Run(c.args);
        // Exit 2 marks a usage error, apart from the exit 1 of a failed luminaire.
        EXPECT_EQ(run.exit, 2) << run.out;
        EXPECT_THAT(run.err, HasSubstr(c.says));
        // Counting newlines rather than lines means a message without its final newline fails as
        // well.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (auto* luminaire : luminaires) {
            EXPECT_TRUE(luminaire->Requests().empty()) << luminaire->Name();
        }
    }
}

TEST_F(MixedStreet, PasswordFromTheStandardInput) {
    // With --password-file "-", the password is the first line of standard input; login_level 1 in
    // the result shows the login succeeded with it.
    standardInput = std::string(kPassword) + "\n";
    const CliRun run = Run({"--password-file", "-", "--json", "login", "Main St 1"});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    EXPECT_EQ(run.Of("Main St 1")["login_level"], 1);
}

TEST_F(MixedStreet, NewNameWithoutDescriptionLeavesTheDescriptionAlone) {
    firmware[0].application->SetDescription("Corner of Elm Road");
    // Moves Main St 2 to the same identity as Main St 1; on 2.05 the name gate would refuse it.
    luminaires[1]->SetIdentity({"Z4EV", 2, 7, 1, false});
    // One luminaire has a description and the other has none, and no --description is given, so
    // neither may receive a 'T' request.
    firmware[1].application->SetDescription("");
    const CliRun run = Run({"--password-file", password, "--json", "name", "--set", "Renamed",
                            "Main St 1", "Main St 2"});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    for (size_t n : {0u, 1u}) {
        EXPECT_EQ(Sent(n, 'O'), 1u);
        EXPECT_EQ(Sent(n, 'T'), 0u);  // nothing to change, nothing sent
    }
    EXPECT_EQ(firmware[0].application->Description(), "Corner of Elm Road");
    // One result object for each of the two luminaires named.
    const auto objects = run.Objects();
    ASSERT_EQ(objects.size(), 2u);
    for (const auto& object : objects) {
        EXPECT_EQ(object["ok"], true) << object;
        EXPECT_EQ(object["luminaire_name"], "Renamed");
    }
    // Results come in the order the luminaires finish.
    EXPECT_EQ(run.Of("Main St 1")["description"], "Corner of Elm Road");

    // A second run without --json picks the luminaire by Address() and sets a description with a
    // two-byte character that, unlike the refused ones above, the checks accept.
    const CliRun both = Run({"--password-file", password, "name", "--set", "Lamp 1",
                             "--description", "Caf\xC3\xA9 corner", luminaires[0]->Address()});
    EXPECT_EQ(both.exit, 0) << both.out << both.err;
    EXPECT_EQ(firmware[0].application->Description(), "Caf\xC3\xA9 corner");
}

TEST_F(MixedStreet, DriverBeyondTheLuminairesDriversFailsIt) {
    // --driver 5 exceeds the two drivers Main St 1 reports. That is known only once the luminaire
    // is reached, so it is this luminaire's failure (exit 1, ok false) and not a usage error, and
    // no 'a' request is sent.
    const CliRun run =
        Run({"--password-file", password, "--json", "dali", "read", "--driver", "5", "Main St 1"});
    EXPECT_EQ(run.exit, 1);
    const auto result = run.Of("Main St 1");
    EXPECT_EQ(result["ok"], false);
    EXPECT_EQ(result["messages"],
              nlohmann::json::array({"--driver 5: the luminaire has 2 drivers"}));
    EXPECT_EQ(Sent(0, 'a'), 0u);
}

// Names from the air are whatever a luminaire (or a peer on the tcp
// backend) says: they must not end the run, steer the terminal, break
// files apart or run formulas in a spreadsheet.
class StrangeNames : public CliTest {};

TEST_F(StrangeNames, ServiceFilesOfNamesThatCollideAsFileNamesAreKeptApart) {
    // Three names the test expects to collide as file names; the run must still give three
    // distinct file names and leave three files on disk.
    for (const char* name : {"Lamp/1", "Lamp_1", "Lamp:1"}) {
        AddLuminaire(name);
        luminaires.back()->SetIdentity({"Z4EV", 2, 7, 1, false});
    }
    const auto out = folder.Path() / "files";
    // create_directory makes only the last level; the fixture folder already exists.
    std::filesystem::create_directory(out);
    const CliRun run = Run({"--password-file", PasswordFile(), "--json", "service-file",
                            "--out-dir", out.string(), "--all"});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    std::set<std::string> files;
    for (const auto& object : run.Objects()) {
        // value() puts "" for any object without a file field; those all merge into one set entry,
        // which drops the count below three.
        files.insert(object.value("file", ""));
    }
    EXPECT_EQ(files.size(), 3u) << run.out;
    // Counting directory entries also catches a second file written over the first.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                            std::filesystem::directory_iterator()),
              3);
}

TEST_F(StrangeNames, ControlCharactersNeverReachTheTerminalAndFormulasNeverTheSpreadsheet) {
    // One name carries escape sequences and a bell byte; the next two begin with characters a
    // spreadsheet reads as a formula.
    AddLuminaire("Evil\x1b]0;owned\x07\x1b[2J");
    AddLuminaire("=HYPERLINK(\"http://x\")");
    AddLuminaire("-1+2");
    for (auto* luminaire : luminaires) {
        luminaire->SetIdentity({"Z4EV", 2, 7, 1, false});
    }
    const CliRun scan = Run({"scan"});
    EXPECT_EQ(scan.exit, 0) << scan.err;
    // Each escape and bell byte shows up as ? in the human output, with the printable text around
    // it kept.
    EXPECT_EQ(scan.out.find('\x1b'), std::string::npos) << scan.out;
    EXPECT_EQ(scan.out.find('\x07'), std::string::npos) << scan.out;
    EXPECT_THAT(scan.out, HasSubstr("Evil?]0;owned??[2J"));

    // The CSV name is relative here and is read back from folder.Path().
    const CliRun report =
        Run({"--password-file", PasswordFile(), "report", "--csv", "site.csv", "--no-progress"});
    EXPECT_EQ(report.exit, 0) << report.out << report.err;
    std::ifstream csv(folder.Path() / "site.csv");
    std::vector<std::string> names;
    std::string line;
    std::getline(csv, line);  // header
    // Takes the second comma-separated field of each row after the header; the cut stops at the
    // next comma, which works only because none of these names contains a comma.
    while (std::getline(csv, line)) {
        const auto first = line.find(',');
        names.push_back(line.substr(first + 1, line.find(',', first + 1) - first - 1));
    }
    // The CSV keeps control bytes as they are, puts an apostrophe before the formula-looking
    // names, and quotes the name holding quotes, doubling them.
    EXPECT_THAT(names, ::testing::ElementsAre("Evil\x1b]0;owned\x07\x1b[2J",
                                              "\"'=HYPERLINK(\"\"http://x\"\")\"", "'-1+2"));
}

// A peer on the tcp backend names itself with bytes that aren't UTF-8.
TEST_F(StrangeNames, JsonOutputOfANameThatIsNotUtf8ReplacesTheBadBytes) {
    wcl::Backends::Install(nullptr);
    // The emulated luminaire and its peer entry both carry the same two bytes that are not valid
    // UTF-8.
    auto luminaire = std::make_shared<sim::EmulatedLuminaire>("00:1A:7D:00:01:20", "Lamp \xFF\xFE");
    luminaire->SetPin("");
    sim::InstallFullFirmware(*luminaire);
    sim::TcpLuminaireServer server(luminaire);
    ASSERT_NE(server.Port(), 0);
    const std::string peers =
        "00:1A:7D:00:01:20|Lamp \xFF\xFE|0x0800E8|127.0.0.1:" + std::to_string(server.Port());
    ::setenv("TARVEK_TCP_LUMINAIRES", peers.c_str(), 1);
    const CliRun json = Run({"--backend", "tcp", "scan", "--json"}, true);
    const CliRun human = Run({"--backend", "tcp", "scan"}, true);
    ::unsetenv("TARVEK_TCP_LUMINAIRES");
    wcl::Backends::Install(nullptr);

    EXPECT_EQ(json.exit, 0) << json.err;
    ASSERT_EQ(json.Objects().size(), 1u) << json.out;
    // Each of the two bad bytes becomes its own three-byte sequence, and the human output carries
    // the same bytes.
    EXPECT_EQ(json.Objects()[0]["name"], "Lamp \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(human.exit, 0) << human.err;
    EXPECT_THAT(human.out, HasSubstr("Lamp \xEF\xBF\xBD\xEF\xBF\xBD"));
}

// Misspelt subcommands get a did-you-mean hint, an unknown one without a suggestion gets the list
// of subcommands, and a --jobs or -j value below 1 is refused. Each is an exit 2 with a single
// line; --version is checked after them and exits 0.
TEST_F(MixedStreet, UsageMistakesAreNamedWithAHint) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"stauts", "--all"}, "unknown subcommand \"stauts\"; did you mean \"status\"?"},
        {{"--backend", "sim", "blnik", "--all"}, "did you mean \"blink\"?"},
        {{"config", "raed", "--all"},
         "unknown config subcommand \"raed\"; did you mean \"config read\"?"},
        {{"frobnicate"}, "unknown subcommand \"frobnicate\"; the subcommands are scan, status,"},
        {{"--jobs", "0", "scan"}, "--jobs: must be at least 1"},
        {{"-j", "-3", "scan"}, "must be at least 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.exit, 2);
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    const CliRun version = Run({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_THAT(version.out, ::testing::StartsWith("tarvek5-cli "));
}

// The cases expect escapes only for a terminal with TERM set, non-empty and not "dumb"; nullptr
// stands for an unset TERM.
TEST(TerminalTakesEscapes, OnlyATerminalThatIsNotDumb) {
    struct Case {
        bool terminal;
        const char* term;
        bool escapes;
    };
    const Case cases[] = {
        {true, "xterm-256color", true}, {true, "dumb", false},   {true, "", false},
        {true, nullptr, false},         {false, "xterm", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::TerminalTakesEscapes(c.terminal, c.term), c.escapes)
            << c.terminal << " " << (c.term != nullptr ? c.term : "(unset)");
    }
}

TEST_F(MixedStreet, ScanShowsTheLoginStateTheLuminaireHas) {
    // scan is given no password, so Main St 2 shows PASSWORD, while Main St 1, set to login level
    // 1, shows LOGGED.
    luminaires[0]->SetLoginLevel(1);
    const CliRun run = Run({"scan", "--json"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.Of("Main St 1")["state"], "LOGGED");
    EXPECT_EQ(run.Of("Main St 1")["login_level"], 1);
    EXPECT_EQ(run.Of("Main St 2")["state"], "PASSWORD");
    EXPECT_EQ(run.Of("Park Lane 1")["state"], "BOOT");
    EXPECT_EQ(Sent(3, 'e'), 0u);  // a bootloader is never asked for a status
}

TEST_F(MixedStreet, ConfigurationReadIsShownToPeopleAndDiffTellsDifferingFromUnread) {
    // The human config read prints one parameter per line, indented four spaces.
    const CliRun read = Run({"--password-file", password, "config", "read", "Main St 1"});
    EXPECT_EQ(read.exit, 0) << read.err;
    EXPECT_THAT(read.out, HasSubstr("\n    Work mode: FIX\n"));
    EXPECT_THAT(read.out, HasSubstr("\n    FIX level: 100.0 %\n"));
    EXPECT_THAT(read.out, HasSubstr("\n    Scheduler Monday: "));

    ASSERT_TRUE(
        config::ExportConfiguration(config::CLuminaireConfig{}, folder.Path() / "plan.cfg"));
    ASSERT_EQ(Run({"--password-file", password, "config", "write", "--file", "plan.cfg",
                   "Main St 1", "Main St 3"})
                  .exit,
              0);
    // firmware[2] belongs to Main St 3; raising its fixLevel after the write makes it differ from
    // plan.cfg.
    auto params = firmware[2].config->Params();
    params.fixLevel = 420;
    firmware[2].config->SetParams(params);
    // Silencing 'q' on Main St 2 is what leaves its configuration unread, so the three luminaires
    // cover equal, not read and differs.
    luminaires[1]->SetSilent('q', true);
    const CliRun diff = Run({"--password-file", password, "--json", "config", "diff", "--file",
                             "plan.cfg", "Main St 1", "Main St 2", "Main St 3"});
    EXPECT_EQ(diff.exit, 1);
    EXPECT_EQ(diff.Of("Main St 1")["comparison"], "equal");
    EXPECT_EQ(diff.Of("Main St 2")["comparison"], "not read");
    EXPECT_EQ(diff.Of("Main St 3")["comparison"], "differs");
}

// A report row whose configuration could not be read is a failed row, and
// the run says so; one whose configuration merely differs is a finding.
TEST_F(MixedStreet, ReportFailsTheRowsItCouldNotReadOnly) {
    // Main St 2's configuration cannot be read, so its JSON result has ok false and a null
    // configuration, and one such row makes the whole run exit 1.
    luminaires[1]->SetSilent('q', true);
    const CliRun run = Run({"--password-file", password, "--json", "report", "--csv", "site.csv",
                            "Main St 1", "Main St 2"});
    EXPECT_EQ(run.exit, 1) << run.out << run.err;
    EXPECT_EQ(run.Of("Main St 1")["ok"], true);
    EXPECT_EQ(run.Of("Main St 2")["ok"], false);
    EXPECT_EQ(run.Of("Main St 2")["configuration"], nullptr);
    std::ifstream csv(folder.Path() / "site.csv");
    // The whole CSV is read into one string so rows are matched as substrings whatever their
    // order; the name sits between commas, followed by yes or no.
    std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, HasSubstr(",Main St 1,yes,"));
    EXPECT_THAT(text, HasSubstr(",Main St 2,no,"));
    EXPECT_THAT(text, HasSubstr("configuration not read"));
}

// A HEX file of a Z4EV image with its name, version and marker in place.
std::string WriteHex(const std::filesystem::path& path, uint8_t minor) {
    // The offset is kImageNameAddress minus kFlashBase, so that address must fall inside the first
    // 0x3000 pattern bytes or the copy runs past the buffer.
    constexpr uint32_t kFlashBase = 0x08000000;
    std::vector<uint8_t> bytes = firmware::test::Pattern(0x3000);
    const size_t at = firmware::kImageNameAddress - kFlashBase;
    // Laid out as the name, the bytes 2 and minor, two zero bytes, then the marker; appending '\0'
    // as a char keeps the zero bytes in the string.
    const std::string fields = std::string("Z4EV") + char(2) + char(minor) + '\0' + '\0' + "QWXP";
    std::copy(fields.begin(), fields.end(), bytes.begin() + static_cast<long>(at));
    // The pattern with the fields in place becomes HEX records at kFlashBase, followed by the end
    // record.
    std::ofstream(path) << firmware::test::HexText().Image(kFlashBase, bytes).End().Text();
    return path.string();
}

// The configuration saved before an upgrade: dropped when the new firmware
// kept it, otherwise named with what became of it.
TEST_F(CliTest, UpgradeResultNamesTheSnapshotFileAndWhatBecameOfIt) {
    const auto hex = WriteHex(folder.Path() / "new.hex", 7);
    struct Case {
        const char* name;
        bool firmwareResetsConfiguration;
        bool yes;
        const char* outcome;
        bool fileNamed;
    };
    // Lamp 1's firmware keeps its configuration, so the snapshot is unchanged and no file is
    // named. Lamp 2's firmware resets it, and without --yes the snapshot file is kept and named.
    // With --yes, Lamp 3's is restored and no file is named.
    const Case cases[] = {
        {"Lamp 1", false, false, "unchanged", false},
        {"Lamp 2", true, false, "kept", true},
        {"Lamp 3", true, true, "restored", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // c.name[5] is the digit of "Lamp N", so "Lamp 2" gets the address 00:1A:7D:00:00:32;
        // names must keep that shape.
        auto& luminaire = air->AddLuminaire("00:1A:7D:00:00:3" + std::string(1, c.name[5]), c.name);
        sim::FullFirmwareOptions options;
        options.upgradeResetsConfiguration = c.firmwareResetsConfiguration;
        const auto installed = sim::InstallFullFirmware(luminaire, 2, options);
        auto params = installed.config->Params();
        params.fixLevel = 420;
        installed.config->SetParams(params);

        std::vector<std::string> args{"--password-file", PasswordFile(), "--json"};
        if (c.yes) {
            args.push_back("--yes");
        }
        // Global options and --yes come before the subcommand, and the luminaire is picked by
        // name.
        args.insert(args.end(), {"upgrade", hex, c.name});
        const CliRun run = Run(args);
        const auto result = run.Of(c.name);
        EXPECT_EQ(result["outcome"], "upgraded") << result;
        EXPECT_EQ(result["snapshot_outcome"], c.outcome) << result;
        EXPECT_EQ(result["snapshot"].is_string(), c.fileNamed) << result;
        if (result["snapshot"].is_string()) {
            // A named snapshot must also exist on disk, not only in the result.
            EXPECT_TRUE(std::filesystem::exists(result["snapshot"].get<std::string>()));
        }
    }
}

}  // namespace
