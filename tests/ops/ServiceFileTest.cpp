/*
 * Checks the service-file writer against an emulated luminaire with application, configuration and
 * DALI-driver firmware, and compares the written file byte for byte. The fixture loads known
 * values, and the comments trace how they turn into the file's text: tenths, seconds to hours, and
 * offsets. Other tests replace one command handler, or arm a cancel or a save failure, and check
 * that an older file survives untouched. The last two tests check the text helpers and the
 * conversion of UTF-8 into the file's 8-bit bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/AtomicFile.h"
#include "dali/DriverParameterTable.h"
#include "link/CCommunicationLuminaire.h"
#include "ops/ServiceFileTexts.h"
#include "ops/ServiceFileWriter.h"
#include "platform/ByteWriter.h"
#include "platform/Clock.h"
#include "sim/ConfigFirmware.h"
#include "sim/EmulatedDaliDrivers.h"
#include "sim/LuminaireFirmware.h"
#include "tests/link/LinkFixture.h"

namespace {

using ops::ServiceFileWriter;
using platform::DateTime;
using Reply = sim::EmulatedLuminaire::Reply;
using app::ScriptedProgress;

// Reads the file as binary, so `\r\n` and 8-bit bytes are compared exactly.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A luminaire with the application, configuration and DALI firmware, its
// status record read as the handler leaves it, and a fresh folder for files.
class ServiceFile : public testing_link::AirTest {
protected:
    static constexpr const char* kAddress = "00:00:00:00:0E:01";
    static constexpr int kIndex = 0;

    // The luminaire state is loaded and then the request log is cleared, so a test that counts
    // requests sees only what `Write` sends.
    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        emu = &air->AddLuminaire(kAddress, "Lamp 1");
        firmware = sim::LuminaireFirmware::Install(*emu);
        configuration = sim::InstallConfigFirmware(*emu);
        // Two drivers are installed, without the emulated progress handler.
        drivers = sim::EmulatedDaliDrivers::Install(*emu, 2, {.progressHandler = false});
        emu->SetLoginLevel(1);
        registry = testing_link::ScannedRegistry(boxes, sink, 1);
        ASSERT_EQ(registry->Count(), 1);
        folder = std::filesystem::temp_directory_path() /
                 ("tarvek-service-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = folder / "lamp.csv";
        SetUpLuminaire();
        emu->ClearRequests();
    }
    // The registry goes first, then the clock guard, then the folder and the air fixture, so
    // nothing that still talks to the luminaire outlives them.
    void TearDown() override {
        registry.reset();
        clockGuard.reset();
        std::filesystem::remove_all(folder);
        AirTest::TearDown();
    }

    void SetUpLuminaire() {
        // Written through the 8-bit conversion, so `ß` becomes the single byte `\xDF` in the file.
        firmware->SetNameText("Straße Nord", 0);
        // `€` becomes the single byte `\x80` in the file.
        firmware->SetDescription("Pole 12, 5 € lamp");
        // An invalid date is written as an empty value after `Day of installation; `.
        firmware->SetInstallationDate(DateTime::MakeInvalid());
        // The expected file shows these two flags as PIR enabled TRUE and DLS enabled FALSE.
        firmware->SetSensorsEnabled(false, true);
        // 20000 Wh is taken off the total. The total is 123456 + 1000 = 124456 Wh, which gives 124
        // kWh. The current value is 124456 − 20000 = 104456 Wh, which gives 104 kWh.
        firmware->SetEnergyAtInstallation(0, 20000);

        sim::ConfigFirmware::Parameters p;
        // Levels are stored in tenths of a percent and divided with truncation: 800 becomes 80 %,
        // 205 becomes 20 %, and the fixed level 755 becomes 75 %.
        p.pirOnLevel = 800;
        p.pirDimLevel = 205;
        // Times are stored in tenths of a second and shown as minutes and seconds: 30 becomes
        // 0:03, 1200 becomes 2:00, and 655 becomes 1:05.
        p.pirFadeInTime = 30;
        p.pirDelayTime = 1200;
        p.pirFadeOutTime = 655;
        p.pirOffAllowed = 1;
        p.pirSensitivity = 70;
        p.dlsOnLevel = 900;
        p.dlsDimLevel = 100;
        p.dlsFadeInTime = 450;
        p.dlsFadeOutTime = 600;
        p.dlsDelayTime = 300;
        p.dlsOffAllowed = 0;
        // The lux thresholds and the follower level are written as they are, with no scaling.
        p.dlsOnThreshold = 150;
        p.dlsDimThreshold = 500;
        p.dlsFollowerLevel = 250;
        p.fixLevel = 755;
        // Mode 6 is written as `DLS+PIR`.
        p.workMode = 6;
        configuration->SetParams(p);
        using E = sim::ConfigFirmware::Entry;
        const sim::ConfigFirmware::Row empty{};
        // Every row is cleared first, so only the rows set below produce scheduler lines.
        for (int row = 0; row < sim::ConfigFirmware::kRows; ++row) {
            configuration->SetRow(row, empty);
        }
        // Each entry is read as hour, minute, mode and level. Each entry runs until the next one,
        // and the last runs to 24:00. Row 0 is Sunday. Mode 3 prints OFF, 1 PIR, 5 DLS, and 4 FIX
        // with its level in whole percent.
        configuration->SetRow(0, {E{0, 0, 3, 0}, E{22, 0, 1, 0}});
        configuration->SetRow(1, {E{0, 0, 3, 0}, E{6, 0, 4, 50}, E{22, 0, 5, 0}});
        configuration->SetRow(2, {E{0, 0, 4, 100}});
        configuration->SetRow(7, {E{0, 0, 1, 0}});  // no weekday shows it

        // Every parameter that driver 2 keeps in bank 0x70 is written as its error line.
        // `DriverBlock` mirrors this.
        drivers->SetBankMissing(2, 0x70);

        lnk::StatusRecord& s = status;
        s = {};
        // Error flags are printed as eight hex digits, with leading zeros.
        s.errorsCurrent = 0x4;
        s.errorsSinceReset = 0x10004;
        s.errorsSinceInstallation = 0x80010004;
        // Temperatures are in tenths of a degree: 253 becomes 25.3 and −125 becomes −12.5.
        s.pcbTemperatureMax = 253;
        s.pcbTemperature = -125;
        // Seconds are divided down to whole hours with truncation, so 8999 s becomes 2 h.
        s.pirModeTime = 7200 + 1799;
        s.dlsModeTime = 36000;
        s.fixModeTime = 5 * 3600;
        s.pirActivations = 17;
        s.dlsActivations = 4;
        s.workTime[0] = 2 * 3600;
        // The totals add up as 2 + 1 + (2 + … + 10 = 54) + 100.99 h, which is 568799 s. That
        // divides down to a total work time of 157 h.
        s.workTime[1] = 3600;  // 1-9 %: counted in the total only
        for (size_t band = 2; band <= 10; ++band) {
            s.workTime[band] = static_cast<uint32_t>(band * 3600);
        }
        // 100 h plus 3599 s still shows as 100.
        s.workTime[11] = 100 * 3600 + 3599;
        s.energy[0] = 123456;
        s.energy[7] = 1000;
        s.workMode = 6;
        s.systemStarts = 321;
        s.daliDrivers = 2;
    }

    // The fixed inputs are the serial, the status record, the application version and the creation
    // time that appears in the file.
    ServiceFileWriter::Result Write(ScriptedProgress& wait) {
        ServiceFileWriter writer(*registry, wait);
        ServiceFileWriter::Inputs inputs{"PIR-000815", status, "1.2.3.4",
                                         DateTime::FromFields({2026, 12, 12, 14, 5, 9})};
        return writer.Write(kIndex, path, inputs);
    }

    // The lines of one driver block as the emulated driver holds its memory.
    std::string DriverBlock(unsigned number, uint8_t driver) const {
        // A block starts with a header line that holds the driver number as given.
        std::string text = "Parameters of driver; " + std::to_string(number) + "\r\n";
        for (const auto& p : dali::kDriverParameters) {
            if (driver == 2 && p.bank == 0x70) {
                text += std::string(p.Name()) + "; error 1002\r\n";
                continue;
            }
            const uint32_t v = drivers->Memory(driver, p.bank, p.offset, p.size);
            // Each value appears twice, first in decimal and then as eight hex digits.
            text += ops::Printf("%s; %u (%08X)\r\n", std::string(p.Name()).c_str(), v, v);
        }
        return text;
    }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    sim::EmulatedLuminaire* emu = nullptr;
    std::shared_ptr<sim::LuminaireFirmware> firmware;
    std::shared_ptr<sim::ConfigFirmware> configuration;
    std::shared_ptr<sim::EmulatedDaliDrivers> drivers;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
    std::filesystem::path folder;
    std::filesystem::path path;
    lnk::StatusRecord status;  // as the handler's `e` gave it
};

TEST_F(ServiceFile, WholeFileAsWritten) {
    ScriptedProgress wait;
    ASSERT_EQ(Write(wait), ServiceFileWriter::kComplete);

    // The file is expected to be 8-bit bytes, not UTF-8. That is why `\xDF`, `\x80` and `\xB0` are
    // written as escapes, split so that the following letters don't extend the escape.
    const std::string expected =
        "Application version; 1.2.3.4\r\n"
        "Firmware version; 2.05.01\r\n"
        "Bluetooth MAC; 00:00:00:00:0E:01\r\n"
        "Sensor serial number; PIR-000815\r\n"
        "Luminaire name; Stra\xDF"
        "e Nord\r\n"
        "Luminaire description; Pole 12, 5 \x80 lamp\r\n"
        "Day of file creation; 2026-12-12 14:05:09\r\n"
        "Day of installation; \r\n"
        "Day of last parameters change; 2026-06-01 12:30:00\r\n"
        "Error flags - current; 00000004\r\n"
        "Error flags - since last reset; 00010004\r\n"
        "Error flags - since the installation date; 80010004\r\n"
        "Max PCB temperature; 25.3; [\xB0"
        "C]\r\n"
        "Time in PIR mode; 2; [h.]\r\n"
        "Time in DLS mode; 10; [h.]\r\n"
        "Time in FIX mode; 5; [h.]\r\n"
        "PIR activations; 17\r\n"
        "DLS activations; 4\r\n"
        "Work time with 0% (light off); 2; [h.]\r\n"
        "Work time in dim 10%-19%; 2; [h.]\r\n"
        "Work time in dim 20%-29%; 3; [h.]\r\n"
        "Work time in dim 30%-39%; 4; [h.]\r\n"
        "Work time in dim 40%-49%; 5; [h.]\r\n"
        "Work time in dim 50%-59%; 6; [h.]\r\n"
        "Work time in dim 60%-69%; 7; [h.]\r\n"
        "Work time in dim 70%-79%; 8; [h.]\r\n"
        "Work time in dim 80%-89%; 9; [h.]\r\n"
        "Work time in dim 90%-99%; 10; [h.]\r\n"
        "Work time with 100%; 100; [h.]\r\n"
        "Total work time; 157; [h.]\r\n"
        "Total energy consumption; 124; [kWh]\r\n"
        "Work mode; DLS+PIR\r\n"
        "PIR enabled; TRUE\r\n"
        "PIR on level; 80; [%]\r\n"
        "PIR dim level; 20; [%]\r\n"
        "PIR fade in; 0:03; [min.:sec.]\r\n"
        "PIR delay; 2:00; [min.:sec.]\r\n"
        "PIR fade out; 1:05; [min.:sec.]\r\n"
        "PIR off allowed; TRUE\r\n"
        "PIR sensitivity; 70; [%]\r\n"
        "DLS enabled; FALSE\r\n"
        "DLS on level; 90; [%]\r\n"
        "DLS dim level; 10; [%]\r\n"
        "DLS fade in; 1:00; [min.:sec.]\r\n"
        "DLS delay; 0:30; [min.:sec.]\r\n"
        "DLS fade out; 1:00; [min.:sec.]\r\n"
        "DLS off allowed; FALSE\r\n"
        "DLS threshold on level; 150; [lx]\r\n"
        "DLS threshold dim level; 500; [lx]\r\n"
        "DLS follower; 250; [lx]\r\n"
        "FIX level; 75; [%]\r\n"
        "Scheduler; Sunday; 00:00; 22:00; OFF;\r\n"
        "Scheduler; Sunday; 22:00; 24:00; PIR;\r\n"
        "Scheduler; Monday; 00:00; 06:00; OFF;\r\n"
        "Scheduler; Monday; 06:00; 22:00; FIX; 50; [%]\r\n"
        "Scheduler; Monday; 22:00; 24:00; DLS;\r\n"
        "Scheduler; Tuesday; 00:00; 24:00; FIX; 100; [%]\r\n"
        "Current PCB temperature; -12.5; [\xB0"
        "C]\r\n"
        "Current energy consumption; 104; [kWh]\r\n"
        "System starts; 321\r\n" +
        DriverBlock(1, 1) + DriverBlock(2, 2);
    const std::string written = ReadFile(path);
    EXPECT_EQ(written, expected);
    // With two drivers the step count is 2 × 74 + 12 = 160.
    EXPECT_EQ(wait.Steps(), ServiceFileWriter::ProgressRange(2));
    EXPECT_EQ(wait.Steps(), 2 * 74 + 12);
    // Only the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

// When no drivers are reported, one block numbered 0 is read through the broadcast address 255.
// All 74 parameter reads go to that address.
TEST_F(ServiceFile, NoDriversReportedGivesOneBlockToEveryDriver) {
    status.daliDrivers = 0;
    ScriptedProgress wait;
    ASSERT_EQ(Write(wait), ServiceFileWriter::kComplete);
    const std::string written = ReadFile(path);
    const auto header = written.find("Parameters of driver; ");
    ASSERT_NE(header, std::string::npos);
    // The broadcast read is answered by the first driver.
    EXPECT_EQ(written.substr(header), DriverBlock(0, 1));
    size_t reads = 0;
    for (const auto& request : emu->Requests()) {
        if (request.Command() == 'a') {
            ++reads;
            EXPECT_EQ(request.Data()[0], 255);
        }
    }
    EXPECT_EQ(reads, 74u);
    EXPECT_EQ(wait.Steps(), ServiceFileWriter::ProgressRange(0));
}

// Each failing or cancelled write must leave the older file alone and leave no temporary file.
// Only the cancel row arms a cancel, with 0; the failure rows pass −1.
TEST_F(ServiceFile, FailuresAndCancelLeaveNoFileAndKeepAnOlderOne) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int cancelAfterPumps;
        ServiceFileWriter::Result result;
    };
    const std::vector<Case> cases = {
        {"factory record shorter than its layout",
         [&] { emu->SetHandler('b', [](const lnk::Message&) {
                   // This answer to the factory record has fewer bytes than its layout, which
                   // fails the whole write.
                   return Reply{0, {1, 2, 3}};
               }); }, -1,
         ServiceFileWriter::kFailed},
        {"description refused",
         [&] {
             emu->SetHandler('t', [](const lnk::Message&) {
                 return Reply{lnk::kFlagNotLoggedIn, {}};
             });
         },
         -1, ServiceFileWriter::kFailed},
        {"parameter read refused",
         [&] {
             emu->SetHandler('a', [](const lnk::Message&) {
                 return Reply{lnk::kFlagNotLoggedIn, {}};
             });
         },
         -1, ServiceFileWriter::kFailed},
        {"parameter value cut short",
         [&] {
             emu->SetHandler('a', [](const lnk::Message&) {
                 // A value reply with five data bytes is treated as a failure of the whole write,
                 // not as an error line.
                 return Reply{0, {0x00, 0x00, 0x00, 0x05, 0x00}};
             });
         },
         -1, ServiceFileWriter::kFailed},
        {"cancel at once", [] {}, 0, ServiceFileWriter::kCancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream old(path, std::ios::binary);
            old << "older file";
        }
        c.arrange();
        ScriptedProgress wait;
        wait.CancelAfterPumps(c.cancelAfterPumps);
        EXPECT_EQ(Write(wait), c.result);
        EXPECT_EQ(ReadFile(path), "older file");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
        // Back to the working firmware for the next case.
        firmware = sim::LuminaireFirmware::Install(*emu);
        drivers = sim::EmulatedDaliDrivers::Install(*emu, 2, {.progressHandler = false});
    }
}

// A driver may refuse with the code alone; each refused parameter is its
// error line and the file is still written.
TEST_F(ServiceFile, RefusalWithoutAValueIsTheParametersErrorLine) {
    // The reply has a code but no value. The bytes `0xEA 0x03`, read low byte first, give 1002,
    // and each parameter is then written as `error 1002` while the write still completes.
    emu->SetHandler('a', [](const lnk::Message&) { return Reply{0, {0x00, 0xEA, 0x03}}; });
    ScriptedProgress wait;
    ASSERT_EQ(Write(wait), ServiceFileWriter::kComplete);
    const std::string written = ReadFile(path);
    for (const auto& p : dali::kDriverParameters) {
        SCOPED_TRACE(std::string(p.Name()));
        EXPECT_NE(written.find(std::string(p.Name()) + "; error 1002\r\n"), std::string::npos);
    }
    // The file ends with an error line, so the last driver's block is complete.
    EXPECT_TRUE(written.ends_with("; error 1002\r\n"));
}

TEST_F(ServiceFile, CancelInTheDriverBlocksStopsReading) {
    ScriptedProgress wait;
    // Sixty pumps fall inside the driver blocks, so some of the 148 reads for the two drivers have
    // been sent, but not all of them.
    wait.CancelAfterPumps(60);
    EXPECT_EQ(Write(wait), ServiceFileWriter::kCancelled);
    EXPECT_FALSE(std::filesystem::exists(path));
    size_t reads = 0;
    for (const auto& request : emu->Requests()) {
        reads += request.Command() == 'a' ? 1 : 0;
    }
    EXPECT_GT(reads, 0u);
    EXPECT_LT(reads, 148u);
}

TEST_F(ServiceFile, FileThatCannotBeSavedFails) {
    {
        // The forced failure of the atomic file's rename step lasts only for this scope.
        config::AtomicFile::ScopedFailure failure(config::AtomicFile::Step::Rename);
        ScriptedProgress wait;
        EXPECT_EQ(Write(wait), ServiceFileWriter::kFailed);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The folder is empty, so the temporary written before the rename is removed too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              0);

    // A folder that isn't there fails before anything is read.
    path = folder / "missing" / "lamp.csv";
    emu->ClearRequests();
    ScriptedProgress wait;
    // A missing folder makes the write fail before any request is sent, so the request log stays
    // empty.
    EXPECT_EQ(Write(wait), ServiceFileWriter::kFailed);
    EXPECT_TRUE(emu->Requests().empty());
}

TEST(ServiceFileTexts, ValuesAsTheFileShowsThem) {
    EXPECT_EQ(ops::TemperatureText(253), "25.3");
    // Values between −1 and 0 keep the minus sign. The lowest 16-bit value, −32768, becomes
    // −3276.8.
    EXPECT_EQ(ops::TemperatureText(-5), "-0.5");
    EXPECT_EQ(ops::TemperatureText(-125), "-12.5");
    EXPECT_EQ(ops::TemperatureText(0), "0.0");
    EXPECT_EQ(ops::TemperatureText(-32768), "-3276.8");
    EXPECT_EQ(ops::MinutesSecondsText(1200), "2:00");
    EXPECT_EQ(ops::MinutesSecondsText(30), "0:03");
    // 65535 tenths is 6553 s, which is 109 minutes and 13 seconds. Minutes are not capped at 59.
    EXPECT_EQ(ops::MinutesSecondsText(65535), "109:13");
    EXPECT_EQ(ops::WorkModeText(3), "Scheduler");
    // Mode codes with no name, such as 2, give `-`.
    EXPECT_EQ(ops::WorkModeText(2), "-");
}

TEST(ServiceFileTexts, EightBitBytes) {
    // Each UTF-8 character is converted to one byte of the file's code page. The two-byte degree
    // sign becomes `\xB0`.
    EXPECT_EQ(ops::ToFileBytes("25 \xC2\xB0"
                               "C"),
              "25 \xB0"
              "C");
    EXPECT_EQ(ops::ToFileBytes("\xE2\x82\xAC"), "\x80");  // in the code page
    // A valid character with no byte in the code page becomes `?`.
    EXPECT_EQ(ops::ToFileBytes("a\xE4\xB8\xAD"
                               "b"),
              "a?b");  // not in it
    // Each malformed byte becomes its own `?`. This covers a lone `\xFF` and both bytes of the
    // cut-off sequence at the end.
    EXPECT_EQ(ops::ToFileBytes("a\xFF"
                               "b\xE2\x82"),
              "a?b??");  // malformed
}

}  // namespace
