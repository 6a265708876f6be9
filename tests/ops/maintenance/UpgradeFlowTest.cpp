/*
 * Runs FirmwareUpgradeFlow::Run end to end against an emulated luminaire with application,
 * configuration store, bootloader and drivers. The fixture writes HEX images with a name, version
 * and marker field, sets up a non-factory configuration and plays the upgrade dialog. The tests
 * follow the snapshot the flow saves before writing. It is dropped when nothing changed, offered
 * for write back when the upgrade reset the configuration, and named in the box when the upgrade
 * or restore fails. When it can't be taken, the flow asks first. Other tests check that nothing is
 * sent before Upgrade and that the wait cursor covers reading and writing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/AtomicFile.h"
#include "ops/maintenance/ConfigSnapshotFile.h"
#include "ops/maintenance/FirmwareUpgradeFlow.h"
#include "ops/maintenance/UpgradeDialog.h"
#include "tests/firmware/HexText.h"
#include "tests/ops/maintenance/MaintenanceFixture.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using ops::FirmwareUpgradeFlow;
using ops::UpgradeSnapshot;
using Outcome = FirmwareUpgradeFlow::Outcome;
using After = UpgradeSnapshot::After;
using ::testing::HasSubstr;

// Flash addresses of the HEX image start here, so kImageNameAddress minus it is the field's byte
// offset in the image buffer.
constexpr uint32_t kFlashBase = 0x08000000;
// What a new firmware that starts from the factory configuration changes in
// the configuration SetUpConfiguration makes.
constexpr const char* kResetDifferences =
    "Luminaire description: North gate\r\nPole 7 -> \n"
    "Work mode: PIR -> FIX\n"
    "PIR on level: 80.0 % -> 100.0 %\n"
    "PIR delay: 60.0 s -> 120.0 s\n"
    "FIX level: 45.0 % -> 100.0 %\n"
    "Scheduler Monday, entry 2: 06:30 FIX 70 % -> free\n";
// The test counts blocks as this size rounded up to 224 bytes: (12288 + 223) / 224 = 55.
constexpr size_t kImageSize = 0x3000;

class UpgradeFlowTest : public testing_ops::MaintenanceTest {
protected:
    // A HEX file of an image with a name, version and (unless left out) the
    // marker at their fixed addresses.
    std::filesystem::path WriteHex(uint8_t major, uint8_t minor, bool marker = true) {
        // Each call overwrites the same image.hex in the test folder.
        const auto path = folder / "image.hex";
        std::ofstream(path) << HexImage(major, minor, marker);
        return path;
    }
    static std::string HexImage(uint8_t major, uint8_t minor, bool marker = true) {
        std::vector<uint8_t> bytes = firmware::test::Pattern(kImageSize);
        const size_t at = firmware::kImageNameAddress - kFlashBase;
        // The field is the four-character name, major and minor as raw bytes and two zero bytes,
        // then the marker, or NONE in its place when marker is false.
        const std::string fields = std::string("Z4EV") + char(major) + char(minor) + '\0' + '\0' +
                                   (marker ? "QWXP" : "NONE");
        std::copy(fields.begin(), fields.end(), bytes.begin() + static_cast<long>(at));
        return firmware::test::HexText().Image(kFlashBase, bytes).End().Text();
    }

    // A configuration the engineer set up, apart from the factory one.
    void SetUpConfiguration() {
        // Each value here shows up in kResetDifferences, in tenths where it is a level or delay:
        // 800 reads 80.0 %, 600 reads 60.0 s and 450 reads 45.0 %, and workMode 1 reads PIR.
        auto params = firmware.config->Params();
        params.workMode = 1;
        params.pirOnLevel = 800;
        params.pirDelayTime = 600;
        params.fixLevel = 450;
        firmware.config->SetParams(params);
        auto row = firmware.config->GetRow(1);
        // Row 1, entry 1 shows in the differences as Monday, entry 2: 06:30, with mode 4 as FIX
        // and level 70 %.
        row[1] = {6, 30, 4, 70};
        firmware.config->SetRow(1, row);
        // The description's CRLF is kept, so in kResetDifferences its old value runs over two
        // lines.
        firmware.application->SetDescription("North gate\r\nPole 7");
        firmware.application->SetWorkMode(1);
    }

    // The dialog, played: checks what it shows before anything is sent and
    // presses "Upgrade".
    // `then` runs once the upgrade has run, to script what follows from it.
    ops::ScriptedPorts& ExpectUpgradePressed(app::ScriptedProgress& bar, bool* pressedResult,
                                             std::function<void()> then = {}) {
        // Everything is checked before PressUpgrade, so Count('7') == 0 proves the dialog sent
        // nothing. then() runs inside the dialog after the upgrade, while the snapshot file is
        // still on disk. The press result is returned as the dialog's answer.
        return ports.ExpectUpgrade([this, &bar, pressedResult, then](ops::UpgradeDialog& dialog) {
            EXPECT_EQ(dialog.Current().version, "2.05.01");
            EXPECT_EQ(dialog.NewName(), "Z4EV");
            EXPECT_TRUE(dialog.HasMarker());
            EXPECT_EQ(Count('7'), 0) << "nothing sent before Upgrade";
            compatibleShown = dialog.Compatible();
            *pressedResult = dialog.PressUpgrade(bar);
            if (then) {
                then();
            }
            return *pressedResult;
        });
    }

    // The failed upgrade's message naming the kept snapshot.
    static std::string FailureWithNote(const std::filesystem::path& snapshot) {
        // Expected text: the string-table error, a blank line, then the sentence naming the
        // snapshot path.
        return app::StringTable::Load(app::ids::kFirmwareUpgradeError) + "\n\n" +
               "The configuration from before the upgrade is kept in the file " + snapshot.string();
    }

    std::vector<std::filesystem::path> Snapshots() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // Only .t5s files count, so image.hex in the same folder is passed over.
            if (entry.path().extension() == ".t5s") {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    app::ScriptedProgress bar;
    bool pressed = false;
    std::optional<bool> compatibleShown;  // what the dialog told before Upgrade
};

TEST_F(UpgradeFlowTest, SuccessReidentifiesTheLuminaireAndDropsTheUnneededSnapshot) {
    Start();
    SetUpConfiguration();
    ports.ExpectOpenFile(WriteHex(2, 6));
    // While the upgrade runs, the snapshot is kept beside the library.
    std::optional<ops::ConfigSnapshot> kept;
    std::string keptName;
    // Reads the snapshot from disk inside the dialog, because the flow deletes it once the
    // upgraded configuration matches.
    ExpectUpgradePressed(bar, &pressed, [&] {
        const auto files = Snapshots();
        ASSERT_EQ(files.size(), 1u);
        keptName = files[0].filename().string();
        kept = ops::ConfigSnapshotFile::Load(files[0]);
    });
    ports.ExpectBoxId(app::ids::kFirmwareUpgraded, MessageIcon::Information);

    const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);

    EXPECT_EQ(result.outcome, Outcome::Upgraded);
    EXPECT_EQ(result.snapshot, After::Unchanged);  // nothing asked
    EXPECT_TRUE(pressed);
    EXPECT_EQ(compatibleShown, true);
    // Version 2.06.00 comes from the image's major 2 and minor 6, read back once the luminaire is
    // identified again.
    EXPECT_EQ(Lum().VersionText(), "2.06.00");
    EXPECT_EQ(firmware.bootloader->Confirmations(), 1);
    // The list row is marked busy for the whole run and released at the end.
    EXPECT_THAT(list.busyChanges, ::testing::ElementsAre(true, false));
    EXPECT_FALSE(list.refreshed.empty());
    EXPECT_GE(list.controlUpdates, 1);

    // The bar: range, caption with the blocks written, the bootloader's identity.
    const int blocks = static_cast<int>((kImageSize + 223) / 224);
    // The 55 blocks plus 13 fixed steps (the 3 entry, 5 erase and 5 restart steps
    // UpgradeEstimateTest counts) give a range of 68, and the bar ends full.
    EXPECT_THAT(bar.Ranges(), ::testing::ElementsAre(blocks + 13));
    EXPECT_EQ(bar.Position(), blocks + 13);
    EXPECT_EQ(bar.LastText(app::ProgressText::Caption),
              std::to_string(blocks) + " of " + std::to_string(blocks) + " blocks written");
    EXPECT_THAT(bar.Texts(app::ProgressText::Caption),
                ::testing::Contains(HasSubstr("blocks written, about")));
    // The bootloader's name reaches the bar's BootloaderName text while the bootloader runs.
    EXPECT_EQ(bar.LastText(app::ProgressText::BootloaderName), "BOOT");

    // The kept file's name carries the fixture address as digits only, and its contents hold the
    // values SetUpConfiguration made.
    EXPECT_THAT(keptName, HasSubstr("Tarvek5-snapshot-000000000C01-"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->configuration.pirOnLevel, 800);
    EXPECT_EQ(kept->configuration.scheduler.level[1][1], 70);
    EXPECT_EQ(kept->description, "North gate\r\nPole 7");
    // Nothing changed: the snapshot is no longer needed.
    EXPECT_TRUE(Snapshots().empty());
}

TEST_F(UpgradeFlowTest, ConfigurationLostInTheUpgradeIsShownAndWrittenBackOnRequest) {
    const struct {
        const char* name;
        MessageButton answer;
        After after;
        uint16_t pirOnLevelAfter;
        size_t snapshotsLeft;  // the snapshot goes once it was written back
    } cases[] = {
        {"restored", MessageButton::Yes, After::Restored, 800, 0},
        {"kept as the new firmware left it", MessageButton::No, After::Kept, 1000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // upgradeResetsConfiguration makes the new firmware come up with the factory
        // configuration, so each case meets the kResetDifferences question. Start and TearDown run
        // once per case.
        Start(1, {.upgradeResetsConfiguration = true});
        SetUpConfiguration();
        // Read before the upgrade so the read back afterwards can be compared; the two are equal
        // only when written back.
        const auto before = ops::ReadConfigSnapshot(*registry, kIndex);
        ASSERT_TRUE(before);
        ports.ExpectOpenFile(WriteHex(2, 6));
        ExpectUpgradePressed(bar, &pressed);
        ports.ExpectBoxId(app::ids::kFirmwareUpgraded, MessageIcon::Information);
        const std::string differences = kResetDifferences;
        ports.ExpectBox(
            "The configuration of the luminaire changed during the upgrade.\n"
            "Luminaire: Lamp 1\n\n" +
                differences +
                "\nDo you want to write back the configuration saved before the "
                "upgrade?",
            MessageIcon::Question, c.answer);
        if (c.answer == MessageButton::Yes) {
            ports.ExpectBox(
                "The configuration saved before the upgrade was written back.\nLuminaire: Lamp 1",
                MessageIcon::Information);
        }

        const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);

        EXPECT_EQ(result.outcome, Outcome::Upgraded);
        EXPECT_EQ(result.snapshot, c.after);
        EXPECT_EQ(firmware.config->Params().pirOnLevel, c.pirOnLevelAfter);
        const auto readBack = ops::ReadConfigSnapshot(*registry, kIndex);
        ASSERT_TRUE(readBack);
        EXPECT_EQ(ops::CompareSnapshots(*before, *readBack).empty(), c.after == After::Restored);
        // Yes writes the snapshot back and deletes the file; No leaves pirOnLevel at the factory
        // 1000 and keeps the file.
        EXPECT_EQ(Snapshots().size(), c.snapshotsLeft);
        EXPECT_TRUE(ports.Verify().empty());
        TearDown();
    }
}

TEST_F(UpgradeFlowTest, ImageWithoutMarkerOrUnreadableFileIsRefusedBeforeAnythingIsSent) {
    Start();
    const struct {
        const char* name;
        bool marker;
        bool corrupt;
        uint32_t message;
    } cases[] = {
        {"no marker", false, false, app::ids::kNoFirmwareImage},
        {"not a HEX file", true, true, app::ids::kHexFileCorrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = WriteHex(2, 6, c.marker);
        if (c.corrupt) {
            // Overwriting with a single malformed record turns the same path into an unreadable
            // HEX file.
            std::ofstream(path) << ":10000000garbage\n";
        }
        ports.ExpectOpenFile(path).ExpectBoxId(c.message, MessageIcon::Error);
        const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);
        EXPECT_EQ(result.outcome, Outcome::NotStarted);
        // No '7', '1' or '2' request means the refusal came before the dialog and any writing. No
        // snapshot is taken, and the row ends up not busy.
        EXPECT_EQ(Count('7') + Count('1') + Count('2'), 0);
        EXPECT_TRUE(Snapshots().empty());
        EXPECT_FALSE(list.busy);
        EXPECT_TRUE(ports.Verify().empty());
    }
}

// The HEX file is read and the blocks are written under the wait cursor. The
// file is a pipe, so the cursor can be seen while the flow reads it.
TEST_F(UpgradeFlowTest, WaitCursorIsUpWhileTheFileIsReadAndTheImageWritten) {
    Start();
    testing_ops::CursorDepth cursor;
    const auto pipe = folder / "image.hex";
    // A FIFO makes the flow's open and read wait on the writer thread, so the cursor depth can be
    // seen in the middle of reading.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<int> cursorWhileRead{-1};
    std::thread writer([&] {
        // Opening for writing waits until the flow opens the file to read.
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        if (fd < 0) {
            return;
        }
        // Records the depth at the moment the flow opened the file for reading.
        cursorWhileRead = cursor.Now();
        const std::string text = HexImage(2, 6);
        size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
            if (n <= 0) {
                break;
            }
            written += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    testing_ops::BarUnderCursor underCursor(cursor);
    ports.ExpectOpenFile(pipe).ExpectUpgrade(
        [&](ops::UpgradeDialog& dialog) { return dialog.PressUpgrade(underCursor); });
    ports.ExpectBoxId(app::ids::kFirmwareUpgraded, MessageIcon::Information);
    const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);
    // A flow that never opened the file leaves the writer waiting: free it.
    if (cursorWhileRead < 0) {
        // Opening the read end without blocking releases the writer's open. Closing only after
        // join keeps a reader there while the writer writes, since writing to a pipe without one
        // raises SIGPIPE.
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        writer.join();
        if (fd >= 0) {
            ::close(fd);
        }
    } else {
        writer.join();
    }
    EXPECT_EQ(result.outcome, Outcome::Upgraded);
    // Above zero: the cursor was already up when the file was opened.
    EXPECT_GT(cursorWhileRead, 0);
    EXPECT_GT(underCursor.steps, 0);
    // Every block step ran under the cursor, and the cursor is down once Run returns.
    EXPECT_EQ(underCursor.stepsWithoutCursor, 0);
    EXPECT_EQ(cursor.Now(), 0);
}

TEST_F(UpgradeFlowTest, IncompatibleImageIsRefusedInTheDialogWithoutASnapshot) {
    Start();
    // Major 3 against the current 2.05.01 is shown as incompatible. PressUpgrade then shows the
    // error box and returns false, so the outcome is Cancelled and no snapshot is saved.
    ports.ExpectOpenFile(WriteHex(3, 0));
    ExpectUpgradePressed(bar, &pressed);
    ports.ExpectBoxId(app::ids::kFirmwareIncompatible, MessageIcon::Error);
    const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_FALSE(pressed);
    EXPECT_EQ(compatibleShown, false);
    EXPECT_EQ(Count('7'), 0);
    EXPECT_TRUE(Snapshots().empty());
}

TEST_F(UpgradeFlowTest, CancelledDialogSendsNothing) {
    Start();
    ports.ExpectOpenFile(WriteHex(2, 6)).ExpectUpgrade([](ops::UpgradeDialog&) { return false; });
    const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_EQ(Count('7'), 0);
    EXPECT_TRUE(Snapshots().empty());
    // Busy is still set and cleared around the dialog even though nothing was sent.
    EXPECT_THAT(list.busyChanges, ::testing::ElementsAre(true, false));
}

TEST_F(UpgradeFlowTest, SnapshotSurvivesAFailedUpgrade) {
    Start();
    SetUpConfiguration();
    const auto before = ops::ReadConfigSnapshot(*registry, kIndex);
    ASSERT_TRUE(before);
    auto settings = sim::EmulatedBootloader::Settings{};
    // refuseCrc makes the bootloader fail the upgrade after the snapshot was saved.
    settings.refuseCrc = true;
    firmware.bootloader->SetSettings(settings);
    ports.ExpectOpenFile(WriteHex(2, 6));
    ExpectUpgradePressed(bar, &pressed, [this] {
        // The erased luminaire stays in its bootloader, which refuses the
        // status read: the configuration can't be read back either, and the
        // failure message says where the snapshot is.
        ASSERT_EQ(Snapshots().size(), 1u);
        ports
            .ExpectBox("Error during communication with luminaire.\nLuminaire: Lamp 1",
                       MessageIcon::Error)
            .ExpectBox(FailureWithNote(Snapshots()[0]), MessageIcon::Error);
    });

    const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);

    EXPECT_EQ(result.outcome, Outcome::Failed);
    // The snapshot stays, equal to the configuration read before, and ReadFailed says the
    // configuration afterwards could not be read.
    EXPECT_EQ(result.snapshot, After::ReadFailed);
    ASSERT_EQ(Snapshots().size(), 1u);
    const auto kept = ops::ConfigSnapshotFile::Load(Snapshots()[0]);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(ops::CompareSnapshots(*before, *kept).empty());
}

TEST_F(UpgradeFlowTest, SnapshotThatCantBeKeptAsksBeforeUpgrading) {
    const struct {
        const char* name;
        bool failRead;  // else the file can't be written
        MessageButton answer;
        Outcome outcome;
    } cases[] = {
        {"unreadable row, stop", true, MessageButton::No, Outcome::Cancelled},
        {"unreadable row, upgrade anyway", true, MessageButton::Yes, Outcome::Upgraded},
        {"file not written, stop", false, MessageButton::No, Outcome::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        if (c.failRead) {
            // Answering row 3 with code 204 makes the configuration read fail, so no snapshot can
            // be taken.
            firmware.config->SetRowReadCode(3, 204);
        }
        ports.ExpectOpenFile(WriteHex(2, 6));
        // Optional, so the write failure is armed only for the file case and dropped before
        // TearDown instead of reaching the next case.
        std::optional<config::AtomicFile::ScopedFailure> diskFull;
        if (!c.failRead) {
            diskFull.emplace(config::AtomicFile::Step::Write);
        }
        ExpectUpgradePressed(bar, &pressed);
        ports.ExpectBox(app::FormatMessageId(app::ids::kSnapshotNotTaken, {"Lamp 1"}),
                        MessageIcon::Question, c.answer);
        if (c.answer == MessageButton::Yes) {
            ports.ExpectBoxId(app::ids::kFirmwareUpgraded, MessageIcon::Information);
        }

        const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.snapshot, After::NothingTaken);
        // Yes goes on without a snapshot and sends exactly one '7'; No sends none. Either way no
        // file is left and the result is NothingTaken.
        EXPECT_EQ(Count('7'), c.answer == MessageButton::Yes ? 1 : 0);
        EXPECT_TRUE(Snapshots().empty());
        EXPECT_TRUE(ports.Verify().empty());
        diskFull.reset();
        TearDown();
    }
}

// Writing back after the upgrade: the luminaire answers every write but
// keeps none. Only reading it back shows that, so the restore is reported
// failed, naming the snapshot file, which stays.
TEST_F(UpgradeFlowTest, RestoreAnsweredButNotKeptIsReportedNamingTheSnapshot) {
    Start(1, {.upgradeResetsConfiguration = true});
    SetUpConfiguration();
    // Configuration writes are answered but forgotten, so the write back reaches the luminaire yet
    // the read back still shows factory values.
    firmware.config->SetForgetWrites(true);
    ports.ExpectOpenFile(WriteHex(2, 6));
    std::filesystem::path file;
    ExpectUpgradePressed(bar, &pressed, [&] {
        ASSERT_EQ(Snapshots().size(), 1u);
        file = Snapshots()[0];
        ports.ExpectBoxId(app::ids::kFirmwareUpgraded, MessageIcon::Information)
            .ExpectBox(
                app::FormatMessageId(app::ids::kSnapshotDiffers, {"Lamp 1", kResetDifferences}),
                MessageIcon::Question, MessageButton::Yes)
            .ExpectBox(
                app::FormatMessageId(app::ids::kSnapshotRestoreFailed, {"Lamp 1", file.string()}),
                MessageIcon::Error);
    });

    const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);

    EXPECT_EQ(result.outcome, Outcome::Upgraded);
    EXPECT_EQ(result.snapshot, After::RestoreFailed);
    // At least one 'Q' request shows the write back was sent. pirOnLevel stays at the factory
    // 1000, and the same snapshot file remains.
    EXPECT_GE(Count('Q'), 1);
    EXPECT_EQ(firmware.config->Params().pirOnLevel, 1000);
    ASSERT_EQ(Snapshots().size(), 1u);
    EXPECT_EQ(Snapshots()[0], file);
    EXPECT_TRUE(ports.Verify().empty());
}

// The link breaks while the blocks are written: the status read says so and
// the failure message names the snapshot; no third box follows.
TEST_F(UpgradeFlowTest, UpgradeCutByALostLinkEndsInTwoBoxesNamingTheSnapshot) {
    Start();
    SetUpConfiguration();
    ports.ExpectOpenFile(WriteHex(2, 6));
    // Shared, so every copy of the handler counts the same '2' requests. The fifth one silences
    // each command in the string and gets no reply; earlier ones go to the saved handler.
    auto blocks = std::make_shared<int>(0);
    const auto write = emu->GetHandler('2');
    emu->SetHandler('2', [this, write, blocks](const lnk::Message& m) {
        if (++*blocks == 5) {
            for (const uint8_t c : std::string("0123456789vebrtoqxK")) {
                emu->SetSilent(c, true);  // from here on nothing answers
            }
            return sim::EmulatedLuminaire::Reply::Silent();
        }
        return write(m);
    });
    std::filesystem::path file;
    ExpectUpgradePressed(bar, &pressed, [&] {
        ASSERT_EQ(Snapshots().size(), 1u);
        file = Snapshots()[0];
        ports
            .ExpectBox("Error during communication with luminaire.\nLuminaire: Lamp 1",
                       MessageIcon::Error)
            .ExpectBox(FailureWithNote(file), MessageIcon::Error);
    });

    const auto result = FirmwareUpgradeFlow::Run(*registry, kIndex, bundle, folder);

    EXPECT_EQ(result.outcome, Outcome::Failed);
    // ReadFailed: after the link is lost the configuration can't be read back, and the snapshot
    // file still loads.
    EXPECT_EQ(result.snapshot, After::ReadFailed);
    ASSERT_EQ(Snapshots().size(), 1u);
    EXPECT_TRUE(ops::ConfigSnapshotFile::Load(file));
    EXPECT_TRUE(ports.Verify().empty());
}

}  // namespace
