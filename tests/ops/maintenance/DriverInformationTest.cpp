/*
 * Plays the driver information dialog inside DriverInformationFlow::Run against emulated drivers
 * whose memory can be set or made missing. The tests check that the flow won't open without one to
 * seven drivers. They check that Get returns "NAME: value", or an empty string after a box saying
 * why. They check that ReadTable walks all 74 parameters under a progress bar, keeps going past
 * failed rows and stops on cancel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "dali/DriverParameterTable.h"
#include "ops/maintenance/DriverInformationDialog.h"
#include "tests/ops/maintenance/MaintenanceFixture.h"

namespace {

using app::MessageIcon;
using ops::DriverInformationDialog;
using ops::DriverInformationFlow;

class DriverInformationTest : public testing_ops::MaintenanceTest {
protected:
    DriverInformationTest() { identity.minor = 7; }  // no version warning
};

TEST_F(DriverInformationTest, NoDialogWithoutOneToSevenDrivers) {
    // Each pass runs Start and TearDown itself, since the fixture starts once per test; 0 and 8
    // both fall outside one to seven.
    for (const uint8_t drivers : {0, 8}) {
        SCOPED_TRACE(int{drivers});
        Start(1);
        firmware.application->SetDaliDrivers(drivers);
        ports.ExpectBoxId(app::ids::kNoDriverFound, MessageIcon::Error);
        EXPECT_FALSE(DriverInformationFlow::Run(*registry, kIndex, bundle));
        EXPECT_TRUE(ports.Verify().empty());
        TearDown();
    }
}

TEST_F(DriverInformationTest, GetShowsNameAndValueOrTellsWhyNot) {
    Start(2);
    firmware.drivers->SetMemory(2, 0x68, 0x4C, 1, 0xF6);
    // The bank made missing for driver 1 is where the ZERO2TEN parameter is read, so Get reports
    // error 1002 for it.
    firmware.drivers->SetBankMissing(1, 0x70);
    const int temperature = dali::FindParameter("DIAGNOSTIC_MODULE_TEMPERATURE");
    const int zeroToTen = dali::FindParameter("ZERO2TEN_MINDIMLEVEL");
    ports.ExpectDriverInformation([&](DriverInformationDialog& dialog) {
        EXPECT_EQ(dialog.DriverCount(), 2);
        EXPECT_EQ(DriverInformationDialog::ParameterNames().size(), 74u);
        EXPECT_EQ(DriverInformationDialog::ParameterNames()[0], "AOC_PGM_OR_RSET");

        EXPECT_EQ(dialog.Get(2, temperature), "DIAGNOSTIC_MODULE_TEMPERATURE: -10");

        ports.ExpectBox(app::FormatMessageId(app::ids::kParameterReadError, {1002}),
                        MessageIcon::Error);
        EXPECT_EQ(dialog.Get(1, zeroToTen), "");

        // An answer too short for its layout is told, not passed over.
        const auto real = emu->GetHandler('a');
        // A reply of two zero bytes is too short for the parameter's layout. The saved handler is
        // put back before the next step.
        emu->SetHandler('a', [](const lnk::Message&) {
            return sim::EmulatedLuminaire::Reply{0, {0, 0}};
        });
        ports.ExpectBox(app::FormatMessageId(app::ids::kCommunicationError, {"Lamp 1"}),
                        MessageIcon::Error);
        EXPECT_EQ(dialog.Get(2, temperature), "");
        emu->SetHandler('a', real);

        emu->SetLoginLevel(0);
        ports.ExpectBox(app::FormatMessageId(app::ids::kNotLoggedIn, {"Lamp 1"}),
                        MessageIcon::Error);
        EXPECT_EQ(dialog.Get(2, temperature), "");
    });
    EXPECT_TRUE(DriverInformationFlow::Run(*registry, kIndex, bundle));
    // Pins the exact bytes of the last request the luminaire recorded.
    const auto reads = emu->Requests();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back().Bytes(),
              (std::vector<uint8_t>{0x61, 0x00, 0x05, 0x02, 0xCB, 0x68, 0x4C, 0x01}));
}

TEST_F(DriverInformationTest, WholeTableOfOneDriverForTheClipboard) {
    Start(1);
    firmware.drivers->SetBankMissing(1, 0x70);
    firmware.drivers->SetMemory(1, 0x68, 0x48, 2, 0x0123);
    app::ScriptedProgress bar;
    std::vector<ops::DriverParameterRow> rows;
    ports.ExpectDriverInformation(
        [&](DriverInformationDialog& dialog) { rows = dialog.ReadTable(1, bar); });
    ASSERT_TRUE(DriverInformationFlow::Run(*registry, kIndex, bundle));

    ASSERT_EQ(rows.size(), 74u);
    // One range of 74 and one step per parameter, whether its read succeeded or not.
    EXPECT_THAT(bar.Ranges(), ::testing::ElementsAre(74));
    EXPECT_EQ(bar.Position(), 74);
    const auto at = [&](const char* name) {
        return rows[static_cast<size_t>(dali::FindParameter(name))];
    };
    EXPECT_EQ(at("DIAGNOSTIC_MODULE_CURRENT").value, "291");
    EXPECT_EQ(at("ZERO2TEN_MINDIMLEVEL").value, "error 1002");  // and the table went on
    // ClipboardText writes each row as "NAME: value", separates rows with CRLF and starts with the
    // first parameter.
    const std::string text = DriverInformationDialog::ClipboardText(rows);
    EXPECT_THAT(text, ::testing::StartsWith("AOC_PGM_OR_RSET: "));
    EXPECT_THAT(text, ::testing::HasSubstr("\r\nDIAGNOSTIC_MODULE_CURRENT: 291\r\n"));
}

TEST_F(DriverInformationTest, TableReadStopsOnCancel) {
    Start(1);
    app::ScriptedProgress bar;
    // Cancelling after five steps returns five rows and sends exactly five 'a' reads, so nothing
    // is read after the cancel.
    bar.CancelAfterSteps(5);
    ports.ExpectDriverInformation(
        [&](DriverInformationDialog& dialog) { EXPECT_EQ(dialog.ReadTable(1, bar).size(), 5u); });
    ASSERT_TRUE(DriverInformationFlow::Run(*registry, kIndex, bundle));
    EXPECT_EQ(Count('a'), 5);
}

}  // namespace
