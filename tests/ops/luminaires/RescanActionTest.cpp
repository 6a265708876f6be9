/*
 * Drives the rescan action on a two-luminaire street whose list shows two rows. Declining the
 * confirmation leaves selection, list and windows untouched. Accepting stops the selected
 * luminaire's signal, clears the list, runs one scan window and rebuilds the list with the newly
 * added luminaire. Cancelling that window leaves the list empty and busy, and a list with no rows
 * skips the question.
 */
#include "ops/luminaires/RescanAction.h"

#include "StreetFixture.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using ops::RescanAction;

constexpr const char* kQuestion = "Do you want to rescan for luminaires?";

class Rescan : public testing_ops::StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        Street(2);
        // Two rows make the list non-empty, which is what makes the action ask its question.
        list.rows = 2;
    }
};

TEST_F(Rescan, AnsweredNoChangesNothing) {
    Lum(1).selected = true;
    ports.ExpectBox(kQuestion, MessageIcon::Question, MessageButton::No);
    EXPECT_FALSE(RescanAction::Run(*registry, ports.With(list)));
    EXPECT_TRUE(Lum(1).selected);
    EXPECT_EQ(list.clears, 0);
    EXPECT_EQ(ports.WindowCount(), 0u);
}

// Only the selected Lamp 1 gets a `U` request. The scan window has a single range of 100, and busy
// is set before the scan and cleared after it.
TEST_F(Rescan, StopsSignalsScansAndReadsTheNewLuminaire) {
    Lum(1).selected = true;
    Add(3);
    Firmware(3).SetNameText("Corner", 0);
    ports.ExpectBox(kQuestion, MessageIcon::Question, MessageButton::Yes);
    EXPECT_TRUE(RescanAction::Run(*registry, ports.With(list)));

    EXPECT_FALSE(Lum(1).selected);
    EXPECT_FALSE(Firmware(1).SelectionSignal().on);
    EXPECT_EQ(Sent(1, 'U'), 1u);
    EXPECT_EQ(Sent(2, 'U'), 0u);
    ASSERT_EQ(ports.WindowCount(), 1u);
    EXPECT_EQ(ports.WindowKind(0), ops::ProgressWindowKind::Scan);
    EXPECT_EQ(ports.Window(0).Ranges(), std::vector<int>{100});
    EXPECT_EQ(registry->Count(), 3);
    EXPECT_EQ(Lum(3).Name(), "Corner");  // its name as the luminaire keeps it
    EXPECT_TRUE(Lum(3).statusValid);
    EXPECT_EQ(list.clears, 1);
    EXPECT_EQ(list.rebuilds, 1);
    EXPECT_EQ(list.controlUpdates, 2);
    EXPECT_EQ(list.busyChanges, (std::vector<bool>{true, false}));
}

TEST_F(Rescan, CancelledLeavesTheListEmptyAndThePageBusy) {
    // A discovery that outlasts any pause of a loaded machine, so the cancel
    // is always seen while the scan runs.
    air->SetDiscoveryMs(5000);
    ports.ExpectBox(kQuestion, MessageIcon::Question, MessageButton::Yes);
    // The window is cancelled after zero pumps, so the list is left cleared and never rebuilt.
    ports.CancelNextWindowAfterPumps(0);
    EXPECT_FALSE(RescanAction::Run(*registry, ports.With(list)));
    EXPECT_EQ(list.rows, 0);
    EXPECT_EQ(list.rebuilds, 0);
    EXPECT_TRUE(list.busy);
    EXPECT_EQ(list.controlUpdates, 2);
}

// With no rows, no question box is scripted, yet the action still runs and rebuilds the list once.
TEST_F(Rescan, EmptyListAsksNothing) {
    list.rows = 0;
    EXPECT_TRUE(RescanAction::Run(*registry, ports.With(list)));
    EXPECT_EQ(list.rebuilds, 1);
}

}  // namespace
