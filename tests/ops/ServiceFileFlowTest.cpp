/*
 * Drives the service-file flow end to end against one emulated luminaire that has its full
 * firmware and two DALI drivers. First the sensor serial is read. Then the file is written under a
 * wait window, and finally `Run` asks the question, shows the save dialog and refreshes the list
 * row. Scripted ports stand in for the wait windows, the question box and the save dialog, and
 * they keep what was shown so it can be checked afterwards. Table-driven tests call `TearDown` and
 * `SetUp` by hand for each row, so every case starts from a fresh luminaire, registry and folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/StringIds.h"
#include "link/CCommunicationLuminaire.h"
#include "ops/ServiceFileFlow.h"
#include "ops/ServiceFileName.h"
#include "ops/ports/RecordingListHost.h"
#include "ops/ports/ScriptedPorts.h"
#include "platform/Clock.h"
#include "sim/FullFirmware.h"
#include "tests/link/LinkFixture.h"

namespace {

using ops::ServiceFileFlow;
using ops::ServiceFileWriter;

// Reads the whole file in binary mode so the `\r\n` line ends stay as bytes. A missing file gives
// an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One logged-in luminaire with its whole firmware and two DALI drivers.
class ServiceFileFlowTest : public testing_link::AirTest {
public:  // the case table arranges members through a reference
    // The order matters here. The fake clock is installed before anything reads the time, and the
    // identity and firmware are set before the registry scan, which must find exactly one
    // luminaire.
    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        emu = &air->AddLuminaire("00:00:00:00:0F:01", "Lamp 1");
        // Sets a compatible identity, so the scan shows no version warning box that would add to
        // `boxes`.
        emu->SetIdentity({"Z4EV", 2, 7, 1, false});  // no version warning
        firmware = sim::InstallFullFirmware(*emu, 2);
        emu->SetLoginLevel(1);
        // The login level is set to 1 first, so operations that need a login are allowed unless a
        // test lowers it.
        registry = testing_link::ScannedRegistry(boxes, sink, 1);
        ASSERT_EQ(registry->Count(), 1);
        // The folder name combines the process id and the test name, so parallel runs and
        // different tests never share a folder.
        folder = std::filesystem::temp_directory_path() /
                 ("tarvek-flow-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears any leftovers from an earlier crashed run, so the folder-count checks start from
        // an empty folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = folder / "lamp.csv";
        // The ports are recreated on every `SetUp`, so scripted expectations and failures from one
        // table row never carry over to the next.
        windows = std::make_unique<ops::ScriptedPorts>();
    }
    // The registry is dropped before the clock guard and the air fixture, because it talks to the
    // luminaire and may read the clock while it is torn down.
    void TearDown() override {
        registry.reset();
        clockGuard.reset();
        std::filesystem::remove_all(folder);
        AirTest::TearDown();
    }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    sim::EmulatedLuminaire* emu = nullptr;
    sim::FullFirmware firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
    std::filesystem::path folder;
    std::filesystem::path path;
    // Wait windows; the ports keep them for reading after the flow has
    // destroyed them.
    std::unique_ptr<ops::ScriptedPorts> windows;
};

}  // namespace

// Reads the serial, then writes the file, and checks the single wait window the flow opens.
TEST_F(ServiceFileFlowTest, SerialThenFileUnderAWaitWindowSizedForTheDrivers) {
    firmware.application->SetSensorSerial("PIR-7781");
    // A null owner window is accepted. The result is empty when the read is refused.
    const auto serial = ServiceFileFlow::ReadSerial(*registry, 0, nullptr);
    ASSERT_TRUE(serial);
    EXPECT_EQ(*serial, "PIR-7781");

    // The serial read here is passed on unchanged and ends up in the file line below.
    EXPECT_EQ(ServiceFileFlow::Write(*registry, 0, *serial, path, *windows, nullptr),
              ServiceFileWriter::kComplete);
    ASSERT_EQ(windows->WindowCount(), 1u);
    app::ScriptedProgress& wait = windows->Window(0);
    EXPECT_EQ(windows->WindowKind(0), ops::ProgressWindowKind::Wait);
    // The progress range is 74 steps per driver plus 12. With two drivers that is 2 × 74 + 12 =
    // 160, and the window is pumped exactly that many steps.
    EXPECT_EQ(wait.Ranges(), std::vector<int>{2 * 74 + 12});
    EXPECT_EQ(wait.Texts(app::ProgressText::Caption),
              std::vector<std::string>{"Generation of service file, please wait..."});
    EXPECT_EQ(wait.Steps(), 2 * 74 + 12);
    EXPECT_EQ(wait.Opens(), 1);
    EXPECT_EQ(wait.Closes(), 1);
    // Each file line ends in `\r\n`, and the serial is written as `name; value`.
    EXPECT_NE(ReadFile(path).find("Sensor serial number; PIR-7781\r\n"), std::string::npos);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Service file saved successfully.");
    EXPECT_EQ(boxes.Shown()[0].icon, app::MessageIcon::Information);
}

// Two refusals that both stop the flow with an empty result, each reported by exactly one box.
TEST_F(ServiceFileFlowTest, SerialRefusedWithoutLoginOrLostStopsTheFlow) {
    // With login level 0 the flow refuses before it sends anything, and the box asks the user to
    // log in.
    emu->SetLoginLevel(0);
    EXPECT_FALSE(ServiceFileFlow::ReadSerial(*registry, 0, nullptr));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0],
              "You can't execute this operation.\nLuminaire: Lamp 1\nLog in and try again.");

    boxes.Clear();
    // Silencing command `z` makes the serial request get no answer. The request shows its own
    // communication error, so the flow adds no second box.
    emu->SetSilent('z', true);
    EXPECT_FALSE(ServiceFileFlow::ReadSerial(*registry, 0, nullptr));
    ASSERT_EQ(boxes.Texts().size(), 1u);  // reported by the request itself
    EXPECT_EQ(boxes.Texts()[0], "Error during communication with luminaire.\nLuminaire: Lamp 1");
}

// Every outcome other than `kComplete` must leave an existing file byte-for-byte unchanged and
// leave no temporary file beside it.
TEST_F(ServiceFileFlowTest, OutcomesOtherThanCompleteLeaveTheOlderFileAlone) {
    struct Case {
        const char* name;
        std::function<void(ServiceFileFlowTest&)> arrange;
        ServiceFileWriter::Result result;
        std::vector<std::string> texts;
    };
    // Each row names the failing step, the result it must give and the boxes it must show. A
    // cancel shows no box at all.
    const std::vector<Case> cases = {
        {"status read fails",
         [](auto& t) { t.emu->SetSilent('e', true); },
         ServiceFileWriter::kFailed,
         {"Error during communication with luminaire.\nLuminaire: Lamp 1"}},
        {"wait window can't be made",
         [](auto& t) { t.windows->FailNextWindow(); },
         ServiceFileWriter::kFailed,
         {"Critical error, please restart application."}},
        {"factory record fails while writing",
         [](auto& t) { t.emu->SetSilent('b', true); },
         ServiceFileWriter::kFailed,
         {"There were errors during saving service file."}},
        {"cancel during the DALI blocks",
         [](auto& t) { t.windows->CancelNextWindowAfterPumps(60); },
         ServiceFileWriter::kCancelled,
         {}},
    };
    // Each row rebuilds the fixture, then writes an older file that the row must not disturb.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        boxes.Clear();
        { std::ofstream(path, std::ios::binary) << "older file"; }
        c.arrange(*this);
        // The folder-count check below expects exactly one entry, the older file. A failed or
        // cancelled write therefore leaves nothing else behind.
        EXPECT_EQ(ServiceFileFlow::Write(*registry, 0, "serial", path, *windows, nullptr),
                  c.result);
        EXPECT_EQ(boxes.Texts(), c.texts);
        EXPECT_EQ(ReadFile(path), "older file");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);  // no temporary left behind
    }
}

// `Run` is the whole handler. It checks the login, asks the question, asks for a file name, writes
// the file and refreshes row 0 of the list.
TEST_F(ServiceFileFlowTest, HandlerAsksChoosesTheFileAndRefreshesTheRow) {
    using app::MessageButton;
    using app::MessageIcon;
    struct Case {
        const char* name;
        uint8_t login;
        std::optional<MessageButton> question;  // nothing: never asked
        bool chooses;                           // the save dialog picks `path`
        // An empty result means the flow stopped before it wrote anything. The file must then not
        // exist at all.
        std::optional<ServiceFileWriter::Result> result;
        // The row indexes that the list host was told to refresh. Only "question answered No"
        // leaves it empty. A refused login and a cancelled save dialog still refresh row 0.
        std::vector<int> refreshed;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"saved",
         1,
         MessageButton::Yes,
         true,
         ServiceFileWriter::kComplete,
         {0},
         {"Service file saved successfully."}},
        {"question answered No", 1, MessageButton::No, false, std::nullopt, {}, {}},
        {"save dialog cancelled", 1, MessageButton::Yes, false, std::nullopt, {0}, {}},
        {"not logged in",
         0,
         std::nullopt,
         false,
         std::nullopt,
         {0},
         {"You can't execute this operation.\nLuminaire: Lamp 1\nLog in and try again."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        boxes.Clear();
        emu->SetLoginLevel(c.login);
        ops::RecordingListHost list;
        // Only the rows where the question is shown script an answer. `Verify` below fails if a
        // scripted box is never shown, or if an unscripted one is.
        if (c.question) {
            windows->ExpectBoxId(app::ids::kServiceFileQuestion, MessageIcon::Question,
                                 *c.question);
        }
        // The save dialog is reached only after Yes. It returns `path` when the row chooses a
        // file, and nothing when the row cancels.
        if (c.question == MessageButton::Yes) {
            windows->ExpectSaveFile(c.chooses ? std::optional(path) : std::nullopt);
        }
        // `With(list)` passes the recording list host into the ports, so refreshes can be read
        // back from `list.refreshed`.
        EXPECT_EQ(ServiceFileFlow::Run(*registry, 0, windows->With(list)), c.result);
        EXPECT_TRUE(windows->Verify().empty());
        EXPECT_EQ(list.refreshed, c.refreshed);
        EXPECT_EQ(boxes.Texts(), c.texts);
        EXPECT_EQ(std::filesystem::exists(path), c.result.has_value());
        if (c.question == MessageButton::Yes) {
            ASSERT_EQ(windows->FileRequests().size(), 1u);
            // The fake clock set up in `SetUp` makes `Now()` give the same day that the flow used,
            // so the suggested names match exactly.
            EXPECT_EQ(windows->FileRequests()[0].suggestedName,
                      ops::SuggestServiceFileName("Lamp 1", platform::DateTime::Now()));
        }
    }
}
