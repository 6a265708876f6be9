/*
 * Runs the command-line program in-process against a street of three emulated luminaires and
 * checks what scripts and users get from it: JSON lines, exit codes, report files and one-line
 * usage errors. StreetTest adds the luminaires after CliTest's own setup, so each test starts with
 * the same three in a known order. Each test calls Run, then reads the CliRun's exit, out and err,
 * or the files the run wrote by relative name. Several tests change one luminaire's firmware or
 * message handler between runs, so that one row differs from the other two.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "config/ConfigStore.h"
#include "sim/ConfigFirmware.h"
#include "sim/EmulatedLuminaire.h"
#include "sim/LuminaireFirmware.h"
#include "tests/cli/CliFixture.h"

namespace {

using ::testing::HasSubstr;
using testing_cli::CliRun;
using testing_cli::CliTest;

// Reads the whole file as raw bytes, so CRLF line ends survive; a file that could not be opened
// gives an empty string.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StreetTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The order matters: AddLuminaire derives each address from firmware.size(), so Main St 1
        // is :10, Main St 2 is :11 and Park Lane 1 is :12, and firmware[i] belongs to the i-th
        // name.
        for (const char* name : {"Main St 1", "Main St 2", "Park Lane 1"}) {
            AddLuminaire(name);
        }
    }
};

TEST_F(StreetTest, ScanAndStatusListEveryLuminaireAsJson) {
    const CliRun scan = Run({"--backend", "sim", "scan", "--json"});
    EXPECT_EQ(scan.exit, 0) << scan.err;
    // The fixture's installBackend hook only records the name and accepts it, because the test air
    // is already installed.
    EXPECT_EQ(backendsAsked, std::vector<std::string>{"sim"});
    const auto objects = scan.Objects();
    ASSERT_EQ(objects.size(), 3u);
    // Each printed as soon as it is known: any order.
    EXPECT_EQ(scan.Of("Main St 1")["address"], "00:1A:7D:00:00:10");
    EXPECT_EQ(scan.Of("Park Lane 1")["address"], "00:1A:7D:00:00:12");
    for (const auto& object : objects) {
        EXPECT_EQ(object["ok"], true);
        EXPECT_EQ(object["firmware"], "Z4EV");
        EXPECT_EQ(object["version"], "2.05.01");
        EXPECT_EQ(object["state"], "PASSWORD");
    }

    // The pattern matches Main St 1 and Main St 2 but not Park Lane 1, so two objects are
    // expected.
    const CliRun status = Run({"status", "Main St *", "--json"});
    EXPECT_EQ(status.exit, 0) << status.err;
    ASSERT_EQ(status.Objects().size(), 2u);
    const auto first = status.Of("Main St 1");
    // The keys scripts rely on, in their order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) {
        keys.push_back(key);
    }
    EXPECT_THAT(keys, ::testing::IsSupersetOf({"address", "name", "ok", "messages", "login_level",
                                               "work_mode", "dali_drivers", "hours"}));
    EXPECT_EQ(first["dali_drivers"], 2);
    EXPECT_EQ(first["work_mode"], "FIX");
}

TEST_F(StreetTest, WrongPasswordFailsThatLuminaireOnlyAndNamesIt) {
    // firmware[1] is Main St 2. After this change, the kPassword written by PasswordFile is wrong
    // for that luminaire only.
    firmware[1].application->SetPassword("4711");
    const CliRun run = Run({"login", "--all", "--json", "--password-file", PasswordFile()});
    // One refused luminaire is enough for exit 1, while the other two still report ok with login
    // level 1.
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.Of("Main St 1")["ok"], true);
    EXPECT_EQ(run.Of("Main St 1")["login_level"], 1);
    EXPECT_EQ(run.Of("Park Lane 1")["ok"], true);
    const auto refused = run.Of("Main St 2");
    EXPECT_EQ(refused["ok"], false);
    EXPECT_EQ(refused["messages"], nlohmann::json::array({"Login failed."}));
    EXPECT_EQ(refused["login_level"], 0);
    // The password is read from the file, and it must never be echoed on either stream.
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr(kPassword)));
    EXPECT_THAT(run.err, ::testing::Not(HasSubstr(kPassword)));
}

TEST_F(StreetTest, WrittenConfigurationDiffsEqualUntilOneSchedulerEntryChanges) {
    config::CLuminaireConfig plan;
    plan.name = "Street plan";
    plan.workMode = config::work_mode::kScheduler;
    plan.fixLevel = 450;
    // Row 1, entry 1 switches to a fixed level of 70 at 6:00, and entry 2 switches off at 22:00.
    // The drift below edits entry 2 of the same row.
    plan.scheduler.hour[1][1] = 6;
    plan.scheduler.mode[1][1] = config::entry_mode::kFix;
    plan.scheduler.level[1][1] = 70;
    plan.scheduler.hour[1][2] = 22;
    plan.scheduler.mode[1][2] = config::entry_mode::kOff;
    ASSERT_TRUE(config::ExportConfiguration(plan, folder.Path() / "plan.cfg"));
    const std::string password = PasswordFile();
    // Firmware that takes configurations sent to it (compatibility level 4).
    for (auto* luminaire : luminaires) {
        luminaire->SetIdentity({"Z4EV", 2, 7, 1, false});
    }

    // The file is named relatively, so it is found in the folder where ExportConfiguration wrote
    // it.
    const CliRun write =
        Run({"--password-file", password, "config", "write", "--file", "plan.cfg", "--all"});
    EXPECT_EQ(write.exit, 0) << write.out << write.err;
    const CliRun equal = Run(
        {"--password-file", password, "config", "diff", "--file", "plan.cfg", "--all", "--json"});
    // Exit 0 from diff means that every chosen luminaire matched the plan.
    EXPECT_EQ(equal.exit, 0) << equal.out;
    for (const auto& object : equal.Objects()) {
        EXPECT_EQ(object["equal"], true);
        EXPECT_TRUE(object["differences"].empty());
    }

    // One luminaire drifts: its Monday evening entry now switches at 23:00.
    auto row = firmware[2].config->GetRow(1);
    row[2].hour = 23;
    firmware[2].config->SetRow(1, row);
    const CliRun drifted = Run(
        {"--password-file", password, "config", "diff", "--file", "plan.cfg", "--all", "--json"});
    // A single differing luminaire turns the diff run's exit to 1.
    EXPECT_EQ(drifted.exit, 1);
    EXPECT_EQ(drifted.Of("Main St 1")["equal"], true);
    const auto differences = drifted.Of("Park Lane 1")["differences"];
    ASSERT_EQ(differences.size(), 1u) << differences;
    EXPECT_THAT(differences[0]["field"].get<std::string>(), HasSubstr("Monday"));
    EXPECT_EQ(differences[0]["planned"], "22:00 OFF");
    EXPECT_EQ(differences[0]["luminaire"], "23:00 OFF");

    // Without --json, the same difference is printed as planned -> luminaire in one text line.
    const CliRun human =
        Run({"--password-file", password, "config", "diff", "--file", "plan.cfg", "Park*"});
    EXPECT_EQ(human.exit, 1);
    EXPECT_THAT(human.out, HasSubstr("22:00 OFF -> 23:00 OFF"));
}

TEST_F(StreetTest, ReportWritesCsvAndHtmlRowsForEveryLuminaire) {
    const CliRun run = Run({"--password-file", PasswordFile(), "report", "--csv", "site.csv",
                            "--html", "site.html", "--no-progress"});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;

    // The rows end in CRLF, and getline splits on '\n' only, so every line read here keeps a
    // trailing '\r'.
    std::istringstream csv(FileText("site.csv"));
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header,
              "address,name,ok,firmware,version,login_level,clock_offset_s,work_mode,"
              "configuration,dali_drivers,driver_status,hours,energy_kwh,errors_current,"
              "errors_since_installation,messages\r");
    std::vector<std::string> rows;
    for (std::string line; std::getline(csv, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 3u);
    // rows[1] is Main St 2 at address :11, which shows that the rows follow the order in which the
    // luminaires were added.
    EXPECT_THAT(rows[1], ::testing::StartsWith("00:1A:7D:00:00:11,Main St 2,yes,Z4EV,2.05.01,1,"));

    const std::string html = FileText("site.html");
    // Captures the first two cells of each table row: a 17-character address of hex digits and
    // colons, then the name.
    const std::regex rowPattern("<tr[^>]*><td>([0-9A-F:]{17})</td><td>([^<]*)</td>");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), rowPattern);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[2]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Main St 1", "Main St 2", "Park Lane 1"}));
    EXPECT_THAT(html, HasSubstr("<svg class=\"chart\""));
    EXPECT_THAT(html, ::testing::Not(HasSubstr("http")));  // self-contained
}

// A row whose luminaire could not be read in full is a failed row and
// fails the run; the other rows stay ok.
TEST_F(StreetTest, ReportMarksARowFailedWhenAnyPartCannotBeRead) {
    const struct {
        uint8_t command;  // answered too short to be read
        const char* message;
    } cases[] = {
        {'q', "configuration not read"},
        {'x', "configuration not read"},
        {'r', "clock not read"},
        {'b', "Error during communication with luminaire"},
    };
    auto& lum = *air->Find("00:1A:7D:00:00:11");  // Main St 2
    for (const auto& c : cases) {
        // The original handler is saved and put back after the run, so the next case starts again
        // from a luminaire that answers in full.
        const auto handler = lum.GetHandler(c.command);
        lum.SetHandler(c.command, [](const lnk::Message&) {
            // An empty reply makes the answer too short to be read, which is the failure each case
            // provokes.
            return sim::EmulatedLuminaire::Reply{0, {}};
        });
        const CliRun run = Run({"--password-file", PasswordFile(), "report", "--csv", "site.csv",
                                "--html", "site.html", "--no-progress"});
        lum.SetHandler(c.command, handler);

        const std::string command(1, static_cast<char>(c.command));
        EXPECT_EQ(run.exit, 1) << command << run.out;
        std::istringstream csv(FileText("site.csv"));
        std::map<std::string, std::string> rows;
        for (std::string line; std::getline(csv, line);) {
            // Keyed by the first CSV field, the address. The header line lands under the key
            // "address" and is not looked at.
            rows[line.substr(0, line.find(','))] = line;
        }
        EXPECT_THAT(rows["00:1A:7D:00:00:10"], HasSubstr(",Main St 1,yes,")) << command;
        EXPECT_THAT(rows["00:1A:7D:00:00:11"], HasSubstr(",Main St 2,no,")) << command;
        EXPECT_THAT(rows["00:1A:7D:00:00:11"], HasSubstr(c.message)) << command;
        EXPECT_THAT(rows["00:1A:7D:00:00:12"], HasSubstr(",Park Lane 1,yes,")) << command;
        const std::string html = FileText("site.html");
        size_t failedRows = 0;
        // Counts every failed-row marker in the page. Only Main St 2 was broken, so exactly one is
        // expected.
        for (size_t at = html.find("<tr class=\"failed\">"); at != std::string::npos;
             at = html.find("<tr class=\"failed\">", at + 1)) {
            ++failedRows;
        }
        EXPECT_EQ(failedRows, 1u) << command;
    }
}

TEST_F(StreetTest, UsageErrorsExitTwoWithOneLine) {
    // The empty argument list is the first case: no subcommand at all.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"status"},                               // no luminaires chosen
        {"frobnicate"},                           // no such subcommand
        {"force", "dim", "--all"},                // not on/off
        {"--jobs", "0", "scan"},                  // not a positive number
        {"--backend", "carrier-pigeon", "scan"},  // no such backend
        {"config", "diff", "--all"},              // no planned configuration
        {"config", "diff", "--file", "missing.cfg", "--all"},
        {"clock", "--set", "yesterday", "--all"},  // not a date
        {"login", "--all"},                        // no password to be had
    };
    for (const auto& args : cases) {
        const CliRun run = Run(args);
        std::string joined;
        for (const auto& arg : args) {
            joined += arg + " ";
        }
        EXPECT_EQ(run.exit, 2) << joined << run.out;
        // Exactly one newline on stderr means the usage error is a single line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << joined << run.err;
        EXPECT_THAT(run.err, ::testing::StartsWith("tarvek5-cli: ")) << joined;
    }
}

// A target that matches nothing is a run failure, exit 1, not a usage error, exit 2, and the
// message quotes the pattern.
TEST_F(StreetTest, UnknownTargetFailsBeforeAnyWork) {
    const CliRun run = Run({"blink", "Elm Road *"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_THAT(run.err, HasSubstr("no luminaire in range matches \"Elm Road *\""));
}

TEST_F(CliTest, NoBluetoothAdapterFailsTheRun) {
    // This replaces the air from SetUp with one that has no radio added. TearDown still uninstalls
    // it.
    air = std::make_shared<sim::SimAir>();  // no radio at all
    wcl::Backends::Install(air);
    const CliRun run = Run({"scan"});
    EXPECT_EQ(run.exit, 1);
    // Nothing at all may reach stdout, so scripts reading JSON see no partial output.
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, ::testing::StartsWith("tarvek5-cli: "));
}

}  // namespace
