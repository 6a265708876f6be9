/*
 * Plays the addressing dialog inside AddressingFlow::Run against the fixture's emulated luminaire
 * and its drivers. Each test hands ExpectAddressing a callback that presses OK with a driver count
 * and a progress bar. Every message box is queued before the press that shows it, since an
 * unexpected box fails the test. The cases cover a wrong count followed by a retry, a procedure
 * past the time limit, counts and logins refused before anything is sent, and how long the wait
 * cursor stays up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "ops/maintenance/AddressingDialog.h"
#include "tests/ops/maintenance/MaintenanceFixture.h"

namespace {

using app::MessageIcon;
using dali::AddressingProcedure;
using ops::AddressingDialog;
using ops::AddressingFlow;

class AddressingFlowTest : public testing_ops::MaintenanceTest {
protected:
    AddressingFlowTest() { identity.minor = 7; }  // addressing wants current firmware

    // One bar serves every press, so Ranges() gathers one range of 1000 per addressing attempt.
    app::ScriptedProgress bar;
};

TEST_F(AddressingFlowTest, WrongCountFailsAndTheDialogStaysOpenForAnotherTry) {
    Start(2);
    ports.ExpectAddressing([&](AddressingDialog& dialog) {
        ports.ExpectBox(app::FormatMessageId(app::ids::kAddressingError,
                                             {sim::EmulatedDaliDrivers::kCodeFewerDriversFound, 3}),
                        MessageIcon::Error);
        // Start(2) emulates two drivers, so asking for 3 ends in the fewer-drivers error code with
        // the asked count. The dialog stays open, and the second press with 2 succeeds.
        EXPECT_FALSE(dialog.PressOk(3, bar));
        EXPECT_EQ(dialog.LastResult()->outcome, AddressingProcedure::Outcome::Error);

        ports.ExpectBoxId(app::ids::kAddressingSuccessful, MessageIcon::Information);
        return dialog.PressOk(2, bar);
    });
    EXPECT_TRUE(AddressingFlow::Run(*registry, kIndex, bundle));
    EXPECT_THAT(list.refreshed, ::testing::ElementsAre(kIndex));
    EXPECT_THAT(bar.Ranges(), ::testing::ElementsAre(1000, 1000));
    EXPECT_EQ(bar.Position(), 1000);
    const auto status = registry->ReadStatus(kIndex, lnk::kSilent);
    ASSERT_TRUE(status.Answered());
    EXPECT_EQ(status->daliDrivers, 2);
}

TEST_F(AddressingFlowTest, ProcedureLongerThanTheLimitTimesOut) {
    Start(1);
    // Ten times the limit means the procedure can't finish in time. The list row is still
    // refreshed and the bar still closed.
    firmware.drivers->SetAddressingDurationMs(10 * AddressingProcedure::kTimeLimitMs);
    ports.ExpectAddressing([&](AddressingDialog& dialog) {
        ports.ExpectBoxId(app::ids::kAddressingTimeout, MessageIcon::Error);
        EXPECT_FALSE(dialog.PressOk(1, bar));
        EXPECT_EQ(dialog.LastResult()->outcome, AddressingProcedure::Outcome::TimedOut);
        return false;  // Cancel
    });
    EXPECT_FALSE(AddressingFlow::Run(*registry, kIndex, bundle));
    EXPECT_THAT(list.refreshed, ::testing::ElementsAre(kIndex));
    EXPECT_TRUE(bar.Closed());
}

TEST_F(AddressingFlowTest, RefusalsSendNothingFurther) {
    Start(1);
    ports.ExpectAddressing([&](AddressingDialog& dialog) {
        // Counts 0 and 8 are refused in the dialog itself: no result is recorded and no 'D'
        // request reaches the luminaire.
        EXPECT_FALSE(dialog.PressOk(0, bar));
        EXPECT_FALSE(dialog.PressOk(8, bar));
        EXPECT_FALSE(dialog.LastResult());
        EXPECT_EQ(Count('D'), 0);

        // Dropping the login level makes the press stop at the not-logged-in box before any 'p'
        // request.
        emu->SetLoginLevel(0);
        ports.ExpectBox(app::FormatMessageId(app::ids::kNotLoggedIn, {"Lamp 1"}),
                        MessageIcon::Error);
        EXPECT_FALSE(dialog.PressOk(1, bar));
        EXPECT_EQ(Count('p'), 0);
        return false;
    });
    EXPECT_FALSE(AddressingFlow::Run(*registry, kIndex, bundle));
}

TEST_F(AddressingFlowTest, WaitCursorStaysUpWhileTheDriversAreAddressedAndNotAfter) {
    Start(2);
    testing_ops::CursorDepth cursor;
    testing_ops::BarUnderCursor underCursor(cursor);
    ports.ExpectAddressing([&](AddressingDialog& dialog) {
        ports.ExpectBoxId(app::ids::kAddressingSuccessful, MessageIcon::Information);
        return dialog.PressOk(2, underCursor);
    });
    EXPECT_TRUE(AddressingFlow::Run(*registry, kIndex, bundle));
    EXPECT_GT(underCursor.steps, 0);
    EXPECT_EQ(underCursor.stepsWithoutCursor, 0);
    // Down before the bar goes and the closing box comes.
    EXPECT_EQ(underCursor.cursorAtClose, 0);
    EXPECT_EQ(cursor.Now(), 0);
}

}  // namespace
