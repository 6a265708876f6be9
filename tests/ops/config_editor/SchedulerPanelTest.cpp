/*
 * Tests the scheduler editor. SchedulerPanel lists one weekday's entries as lines running from
 * each entry's time to the next, the last one to 24:00. Its Add, Change, Remove and Copy actions
 * go through a SchedulerEntryDialog or message boxes from the scripted ports. The dialog checks
 * time, mode and level before Accept fixes its result. Refusals show an error box and leave the
 * table as it was. Scripts queue the expected boxes and dialog actions in call order, and Verify
 * reports any that were missed or unexpected.
 */
#include "ops/config_editor/SchedulerPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/StringIds.h"
#include "config/CLuminaireConfig.h"
#include "config/Scheduler.h"
#include "ops/config_editor/SchedulerEntryDialog.h"
#include "ops/ports/ScriptedPorts.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using config::SchedulerTable;
using ops::SchedulerEntry;
using ops::SchedulerEntryDialog;
using ops::SchedulerPanel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace em = config::entry_mode;

// Error text shown for any FIX level outside 10 to 100.
const char* const kRange = "Enter value in range between 10 and 100.";

// Writes one entry straight into the table at a weekday row and index, without the dialog's
// checks.
void Put(SchedulerTable& t, int row, int i, uint8_t h, uint8_t m, uint8_t mode, uint8_t level) {
    t.hour[row][i] = h;
    t.minute[row][i] = m;
    t.mode[row][i] = mode;
    t.level[row][i] = level;
}

// "from-to mode level" of each line.
std::vector<std::string> Show(const SchedulerPanel& panel) {
    std::vector<std::string> out;
    for (const auto& l : panel.Lines()) {
        // Modes without a level, such as OFF and PIR, come through with '-' as their level.
        out.push_back(l.number + " " + l.from + "-" + l.to + " " + l.mode + " " + l.level);
    }
    return out;
}

// Sunday holds 00:00 FIX 50 and 18:00 OFF; Monday is the default row.
class SchedulerPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = config::CLuminaireConfig().scheduler;
        // Entry 0 of row 0 keeps its default 00:00 FIX 50; only entry 1 is added.
        Put(table, 0, 1, 18, 0, em::kOff, 0);
    }

    // The entry dialog's user: sets the time, mode and level and presses OK.
    std::function<bool(SchedulerEntryDialog&)> Enter(int h, int m, uint8_t mode,
                                                     const char* level = nullptr) {
        // Captures this so that Accept reports through the fixture's ports; a null level leaves
        // the dialog's level text untouched, which suits modes without one.
        return [=, this](SchedulerEntryDialog& d) {
            EXPECT_TRUE(d.SetTime(h, m));
            d.SelectMode(mode);
            if (level != nullptr) {
                d.SetLevelText(level);
            }
            return d.Accept(ports, nullptr);
        };
    }

    SchedulerTable table;
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};
};

TEST_F(SchedulerPanelTest, LinesOfTheShownDay) {
    // The last constructor argument is the weekday shown first.
    SchedulerPanel panel(table, true, true, 0);
    EXPECT_THAT(Show(panel), ElementsAre("1 00:00-18:00 FIX 50", "2 18:00-24:00 OFF -"));
    EXPECT_EQ(panel.Selected(), 0);
    panel.ShowDay(1);
    EXPECT_THAT(Show(panel), ElementsAre("1 00:00-24:00 FIX 50"));
    // Copy targets are the seven weekdays in row order from Sunday, plus 'all days'.
    EXPECT_THAT(SchedulerPanel::CopyChoices(),
                ElementsAre("Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                            "Saturday", "all days"));
    SchedulerPanel wednesday(table, true, true, 3);
    EXPECT_EQ(wednesday.Day(), 3);
}

TEST_F(SchedulerPanelTest, AddOffersNoonPirAndSelectsTheNewLine) {
    SchedulerPanel panel(table, true, true, 0);
    ports.ExpectSchedulerEntry([this](SchedulerEntryDialog& d) {
        // A new entry has index -1 and starts at 12:00 PIR, with its level field disabled and
        // showing 100.
        EXPECT_EQ(d.Index(), -1);
        EXPECT_EQ(d.Hour(), 12);
        EXPECT_EQ(d.SelectedMode(), em::kPir);
        EXPECT_EQ(d.LevelText(), "100");
        EXPECT_FALSE(d.LevelEnabled());
        EXPECT_TRUE(d.SetTime(6, 30));
        return d.Accept(ports, nullptr);
    });
    // The 6:30 entry is put in time order between the existing two and becomes the selected line.
    EXPECT_TRUE(panel.Add(ports, ports, nullptr));
    EXPECT_THAT(Show(panel),
                ElementsAre("1 00:00-06:30 FIX 50", "2 06:30-18:00 PIR -", "3 18:00-24:00 OFF -"));
    EXPECT_EQ(panel.Selected(), 1);

    // Changing 18:00 to 05:00 moves it to the second line.
    panel.Select(2);
    // The changed entry is re-sorted by its new time, and the selection follows it to index 1.
    ports.ExpectSchedulerEntry(Enter(5, 0, em::kOff));
    EXPECT_TRUE(panel.Change(ports, ports, nullptr));
    EXPECT_THAT(Show(panel),
                ElementsAre("1 00:00-05:00 FIX 50", "2 05:00-06:30 OFF -", "3 06:30-24:00 PIR -"));
    EXPECT_EQ(panel.Selected(), 1);
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(SchedulerPanelTest, RefusalsLeaveTheTableAsItWas) {
    // Row 1 is filled to kEntries entries at 01:00, 02:00 and so on, so Add must refuse.
    for (int i = 1; i < SchedulerTable::kEntries; ++i) {
        Put(table, 1, i, static_cast<uint8_t>(i), 0, em::kOff, 0);
    }
    const SchedulerTable before = table;
    SchedulerPanel panel(table, true, true, 1);
    ports
        .ExpectBox("Scheduler is full - can't add another entry for this period.",
                   MessageIcon::Error)
        .ExpectBox("You can't remove first entry.", MessageIcon::Error)
        .ExpectBox("Select scheduler entry.", MessageIcon::Error)
        .ExpectBox("Select scheduler entry.", MessageIcon::Error)
        .ExpectBoxId(app::ids::kCopyEntriesQuestion, MessageIcon::Question, MessageButton::No)
        .ExpectSchedulerEntry([](SchedulerEntryDialog&) { return false; });
    EXPECT_FALSE(panel.Add(ports, ports, nullptr));
    EXPECT_FALSE(panel.Remove(ports, nullptr));
    // Select(-1) clears the selection, so both Change and Remove ask for one.
    panel.Select(-1);
    EXPECT_FALSE(panel.Change(ports, ports, nullptr));
    EXPECT_FALSE(panel.Remove(ports, nullptr));
    EXPECT_FALSE(panel.Copy(ports, nullptr));
    panel.Select(3);
    EXPECT_FALSE(panel.Change(ports, ports, nullptr));  // cancelled
    // None of the refused or cancelled actions may touch the table.
    EXPECT_EQ(table, before);
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST_F(SchedulerPanelTest, RemoveTheLastLineEndsThePreviousAtMidnight) {
    SchedulerPanel panel(table, true, true, 0);
    panel.Select(1);
    // Removing the last line extends the line before it to 24:00.
    EXPECT_TRUE(panel.Remove(ports, nullptr));
    EXPECT_THAT(Show(panel), ElementsAre("1 00:00-24:00 FIX 50"));
}

TEST_F(SchedulerPanelTest, CopyToOneDayShowsItAndToAllDaysAlsoFillsRowSeven) {
    Put(table, 0, 2, 20, 0, em::kDls, 0);
    SchedulerPanel panel(table, true, true, 0);
    // Target 4 is Thursday; a confirmed copy to a single day switches the panel to show that day
    // and shows no success box.
    panel.SetCopyTarget(4);
    ports.ExpectBoxId(app::ids::kCopyEntriesQuestion, MessageIcon::Question, MessageButton::Yes);
    EXPECT_TRUE(panel.Copy(ports, nullptr));
    EXPECT_EQ(panel.Day(), 4);
    EXPECT_THAT(Show(panel),
                ElementsAre("1 00:00-18:00 FIX 50", "2 18:00-20:00 OFF -", "3 20:00-24:00 DLS -"));

    // Only a copy to all days writes row 7; it also shows a success box and keeps the shown day.
    EXPECT_EQ(table.mode[7][2], em::kEmpty);  // no weekday shows row 7
    panel.SetCopyTarget(SchedulerPanel::kAllDays);
    ports.ExpectBoxId(app::ids::kCopyEntriesQuestion, MessageIcon::Question, MessageButton::Yes)
        .ExpectBox("Scheduler entries copied successfully.", MessageIcon::Information);
    EXPECT_TRUE(panel.Copy(ports, nullptr));
    EXPECT_EQ(panel.Day(), 4);
    // All kRows rows, row 7 included, get the copied third entry.
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        EXPECT_EQ(table.mode[row][2], em::kDls) << row;
    }
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST(SchedulerEntryDialogTest, ModeListFollowsTheSensors) {
    const SchedulerTable table = config::CLuminaireConfig().scheduler;
    struct Case {
        bool dls, pir;
        uint8_t given;
        std::vector<uint8_t> modes;
        uint8_t selected;
    };
    // Modes are listed in the order PIR, DLS, OFF, FIX, leaving out PIR or DLS when that sensor is
    // off; a given mode that is not listed falls back to the first one listed.
    const Case cases[] = {
        {true, true, em::kDls, {em::kPir, em::kDls, em::kOff, em::kFix}, em::kDls},
        {false, true, em::kDls, {em::kPir, em::kOff, em::kFix}, em::kPir},
        {true, false, em::kPir, {em::kDls, em::kOff, em::kFix}, em::kDls},
        {false, false, em::kPir, {em::kOff, em::kFix}, em::kOff},
    };
    for (const auto& c : cases) {
        SchedulerEntryDialog d(table, 0, -1, {12, 0, c.given, 0}, c.dls, c.pir);
        std::vector<uint8_t> modes;
        for (const auto& m : d.Modes()) {
            modes.push_back(m.mode);
        }
        EXPECT_EQ(modes, c.modes);
        EXPECT_EQ(d.SelectedMode(), c.selected);
    }
    // With both sensors on, the first mode's text is 'PIR'.
    EXPECT_EQ(SchedulerEntryDialog(table, 0, -1, {}, true, true).Modes()[0].text, "PIR");
}

TEST(SchedulerEntryDialogTest, LevelTextFollowsTheModeAndOkChecksIt) {
    SchedulerTable table = config::CLuminaireConfig().scheduler;
    Put(table, 0, 1, 18, 0, em::kFix, 50);
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};

    SchedulerEntryDialog fix50(table, 0, 1, {18, 0, em::kFix, 50}, true, true);
    EXPECT_EQ(fix50.LevelText(), "50");
    EXPECT_TRUE(fix50.LevelEnabled());
    // Modes other than FIX show level 0 and disable the field.
    fix50.SelectMode(em::kOff);
    EXPECT_EQ(fix50.LevelText(), "0");
    EXPECT_FALSE(fix50.LevelEnabled());
    fix50.SelectMode(em::kFix);
    EXPECT_EQ(fix50.LevelText(), "0");  // the entry came with a level: left as it is
    // Accept refuses the 0 left in the field and names the level as the field to focus.
    ports.ExpectBox(kRange, MessageIcon::Error);
    EXPECT_FALSE(fix50.Accept(ports, nullptr));
    EXPECT_EQ(fix50.RefusedField(), SchedulerEntryDialog::Focus::Level);

    SchedulerEntryDialog pir(table, 0, -1, {12, 0, em::kPir, 0}, true, true);
    pir.SelectMode(em::kFix);
    // A new entry switched to FIX starts at 100.
    EXPECT_EQ(pir.LevelText(), "100");
    // Empty text, values just outside 10 to 100, and text without leading digits are all refused
    // with the same range box.
    for (const char* bad : {"", "9", "101", "abc"}) {
        pir.SetLevelText(bad);
        ports.ExpectBox(kRange, MessageIcon::Error);
        EXPECT_FALSE(pir.Accept(ports, nullptr)) << bad;
    }
    pir.SetLevelText("45x");  // leading digits count
    ASSERT_TRUE(pir.Accept(ports, nullptr));
    // Result holds the accepted time, mode and parsed level.
    EXPECT_EQ(pir.Result(), (SchedulerEntry{12, 0, em::kFix, 45}));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

TEST(SchedulerEntryDialogTest, TimeOfAnotherEntryIsRefusedAndTheFirstKeepsMidnight) {
    SchedulerTable table = config::CLuminaireConfig().scheduler;
    Put(table, 0, 1, 18, 0, em::kOff, 0);
    ops::ScriptedPorts ports{[](const std::string& p) { ADD_FAILURE() << p; }};

    SchedulerEntryDialog add(table, 0, -1, {12, 0, em::kPir, 100}, true, true);
    // SetTime takes 18:00, but Accept then refuses it because another entry of the day already has
    // that time.
    EXPECT_TRUE(add.SetTime(18, 0));
    ports.ExpectBox("Entry with such time from already exists, please enter different time.",
                    MessageIcon::Error);
    EXPECT_FALSE(add.Accept(ports, nullptr));
    EXPECT_EQ(add.RefusedField(), SchedulerEntryDialog::Focus::Time);
    // 24:00 is not a valid time, so SetTime refuses it and the hour stays 18.
    EXPECT_FALSE(add.SetTime(24, 0));
    EXPECT_EQ(add.Hour(), 18);

    SchedulerEntryDialog same(table, 0, 1, {18, 0, em::kOff, 0}, true, true);
    EXPECT_TRUE(same.Accept(ports, nullptr));  // its own time is no clash

    SchedulerEntryDialog first(table, 0, 0, {0, 0, em::kFix, 50}, true, true);
    // The first entry's time cannot be edited; it stays at 00:00.
    EXPECT_FALSE(first.TimeEnabled());
    first.SelectMode(em::kPir);
    ASSERT_TRUE(first.Accept(ports, nullptr));
    // Switching to PIR stores level 0, dropping the 50 the entry came with.
    EXPECT_EQ(first.Result(), (SchedulerEntry{0, 0, em::kPir, 0}));
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

}  // namespace
