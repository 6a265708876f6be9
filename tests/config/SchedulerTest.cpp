/*
 * Checks the scheduler row helpers on a SchedulerTable whose rows hold eight entries, each an
 * hour, minute, mode and level kept in four parallel arrays: sorting a row and finding an entry's
 * index, entry start and end texts, removing entries, resetting rows that don't start in use at
 * midnight, copying rows, finding the first empty slot, and the level-text and time-clash checks.
 * PutRow, GetRow and Padded let each test state a row as a short list of entries and compare whole
 * rows, with unlisted slots read back as all-zero entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ModeTexts.h"
#include "config/Scheduler.h"

namespace config {
namespace {

// The defaulted comparison lets EXPECT_EQ compare rows entry by entry across all four fields.
struct Entry {
    int hour, minute, mode, level;
    bool operator==(const Entry&) const = default;
};

// ResetRow first clears whatever an earlier PutRow on the same table left in the row; entry 0's
// mode and level are then zeroed so that, with a short list, the row holds only the listed
// entries.
void PutRow(SchedulerTable& t, int row, const std::vector<Entry>& entries) {
    ResetRow(t, row);
    t.mode[row][0] = 0;
    t.level[row][0] = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        t.hour[row][i] = static_cast<uint8_t>(entries[i].hour);
        t.minute[row][i] = static_cast<uint8_t>(entries[i].minute);
        t.mode[row][i] = static_cast<uint8_t>(entries[i].mode);
        t.level[row][i] = static_cast<uint8_t>(entries[i].level);
    }
}

// Always returns eight entries, empty ones included, so a comparison also catches stray bytes left
// in unused slots.
std::vector<Entry> GetRow(const SchedulerTable& t, int row) {
    std::vector<Entry> out;
    for (int i = 0; i < 8; ++i) {
        out.push_back({t.hour[row][i], t.minute[row][i], t.mode[row][i], t.level[row][i]});
    }
    return out;
}

// Fills a list up to the eight entries GetRow returns; two listed entries, for example, gain six
// {0, 0, 0, 0} entries.
std::vector<Entry> Padded(std::vector<Entry> entries) {
    entries.resize(8, Entry{0, 0, 0, 0});
    return entries;
}

// hour and minute are the time SortRow is asked to find after sorting and found is its expected
// index; found is -1 when no entry has that time, and the cases that test ordering alone pass -1,
// -1 as the time.
struct SortCase {
    const char* name;
    std::vector<Entry> before;
    int hour, minute;
    std::vector<Entry> after;
    int found;
};

class SortRowCases : public testing::TestWithParam<SortCase> {};

// SortRow sorts the row in place and returns the index the given time ends up at; both the return
// value and the whole row are checked.
TEST_P(SortRowCases, OrdersEntriesAndFindsStart) {
    const auto& c = GetParam();
    SchedulerTable t;
    PutRow(t, 4, c.before);
    EXPECT_EQ(SortRow(t, 4, c.hour, c.minute), c.found);
    EXPECT_EQ(GetRow(t, 4), Padded(c.after));
}

// Each case is named from its name field, so names must stay unique and valid as test names. In
// AddedEntryMovesBetween, 06:30 written into slot 2 sorts between 00:00 and 18:00 and is found at
// index 1; in HoleMovesToTheEnd the zeroed slot 1 moves behind 12:00, which then sits at index 1.
INSTANTIATE_TEST_SUITE_P(Cases, SortRowCases,
                         testing::Values(
                             // Adding 06:30 into the first empty slot of 00:00, 18:00.
                             SortCase{"AddedEntryMovesBetween",
                                      {{0, 0, 4, 50}, {18, 0, 3, 0}, {6, 30, 1, 0}},
                                      6,
                                      30,
                                      {{0, 0, 4, 50}, {6, 30, 1, 0}, {18, 0, 3, 0}},
                                      1},
                             // Changing the 18:00 entry to 05:00.
                             SortCase{"ChangedEntryMovesUp",
                                      {{0, 0, 4, 50}, {6, 30, 1, 0}, {5, 0, 3, 0}},
                                      5,
                                      0,
                                      {{0, 0, 4, 50}, {5, 0, 3, 0}, {6, 30, 1, 0}},
                                      1},
                             // A removed middle entry leaves a hole that the empty entries fill.
                             SortCase{"HoleMovesToTheEnd",
                                      {{0, 0, 4, 50}, {0, 0, 0, 0}, {12, 0, 5, 0}},
                                      -1,
                                      -1,
                                      {{0, 0, 4, 50}, {12, 0, 5, 0}},
                                      -1},
                             // Empty entries keep their bytes; only their place changes.
                             SortCase{"EmptyEntryKeepsItsValues",
                                      {{0, 0, 0, 0}, {0, 0, 4, 50}, {9, 9, 0, 7}, {1, 0, 1, 0}},
                                      -1,
                                      -1,
                                      {{0, 0, 4, 50}, {1, 0, 1, 0}, {9, 9, 0, 7}, {0, 0, 0, 0}},
                                      -1},
                             // Equal keys: the first one found stays first.
                             SortCase{"TieKeepsFirstFound",
                                      {{10, 0, 3, 0}, {10, 0, 4, 70}, {0, 0, 4, 50}},
                                      10,
                                      0,
                                      {{0, 0, 4, 50}, {10, 0, 4, 70}, {10, 0, 3, 0}},
                                      1},
                             // The lookup looks at hour and minute only, empty entries included.
                             SortCase{"LookupIgnoresMode",
                                      {{0, 0, 4, 50}, {7, 15, 1, 0}},
                                      0,
                                      0,
                                      {{0, 0, 4, 50}, {7, 15, 1, 0}},
                                      0},
                             SortCase{"LookupMisses",
                                      {{0, 0, 4, 50}, {7, 15, 1, 0}},
                                      7,
                                      16,
                                      {{0, 0, 4, 50}, {7, 15, 1, 0}},
                                      -1},
                             SortCase{"FullRowReversed",
                                      {{7, 0, 1, 0},
                                       {6, 0, 1, 0},
                                       {5, 0, 1, 0},
                                       {4, 0, 1, 0},
                                       {3, 0, 1, 0},
                                       {2, 0, 1, 0},
                                       {1, 0, 1, 0},
                                       {0, 0, 4, 50}},
                                      7,
                                      0,
                                      {{0, 0, 4, 50},
                                       {1, 0, 1, 0},
                                       {2, 0, 1, 0},
                                       {3, 0, 1, 0},
                                       {4, 0, 1, 0},
                                       {5, 0, 1, 0},
                                       {6, 0, 1, 0},
                                       {7, 0, 1, 0}},
                                      7}),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry ends where the next one starts and the last entry in use ends at 24:00: in row 0 entry
// 2 at 18:05 has no successor, and in the full row 1 entry 7 is the last slot while entry 6 ends
// at its 23:59.
TEST(Scheduler, EntryTextsOfARow) {
    SchedulerTable t;
    PutRow(t, 0, {{0, 0, 4, 50}, {6, 30, 1, 0}, {18, 5, 3, 0}});
    EXPECT_EQ(EntryStartText(t, 0, 1), "06:30");
    EXPECT_EQ(EntryEndText(t, 0, 0), "06:30");
    EXPECT_EQ(EntryEndText(t, 0, 1), "18:05");
    EXPECT_EQ(EntryEndText(t, 0, 2), "24:00");
    // Entry 0 has mode 4 and shows its level 50, while entry 1 in mode 1 has no level to show and
    // gives "-".
    EXPECT_EQ(ModeTexts::EntryLevel(t, 0, 0), "50");
    EXPECT_EQ(ModeTexts::EntryLevel(t, 0, 1), "-");

    PutRow(t, 1,
           {{0, 0, 4, 50},
            {1, 0, 1, 0},
            {2, 0, 1, 0},
            {3, 0, 1, 0},
            {4, 0, 1, 0},
            {5, 0, 1, 0},
            {6, 0, 1, 0},
            {23, 59, 1, 0}});
    EXPECT_EQ(EntryEndText(t, 1, 6), "23:59");
    EXPECT_EQ(EntryEndText(t, 1, 7), "24:00");
}

// RemoveEntry returns false for entry 0 and leaves it as it was, so a row keeps its midnight
// entry; removing the last entry in use turns the previous entry's end into 24:00.
TEST(Scheduler, RemovingLastEntryEndsThePreviousAtMidnight) {
    SchedulerTable t;
    PutRow(t, 2, {{0, 0, 4, 50}, {6, 30, 1, 0}, {18, 0, 3, 0}});
    EXPECT_FALSE(RemoveEntry(t, 2, 0));
    EXPECT_EQ(GetRow(t, 2)[0], (Entry{0, 0, 4, 50}));
    ASSERT_TRUE(RemoveEntry(t, 2, 2));
    EXPECT_EQ(EntryEndText(t, 2, 1), "24:00");
    // After both removals only entry 0 remains and the freed slots read back as all-zero entries.
    ASSERT_TRUE(RemoveEntry(t, 2, 1));
    EXPECT_EQ(GetRow(t, 2), Padded({{0, 0, 4, 50}}));
}

// All eight rows start valid and three are then spoiled in different ways; ResetInvalidRows
// returns how many rows it reset, 3 here, each reset row becomes the single entry 00:00 in mode 4
// at level 50, and valid rows such as row 0 keep their entries.
TEST(Scheduler, RowCheckResetsOnlyRowsNotStartingInUseAtMidnight) {
    SchedulerTable t;
    for (int row = 0; row < 8; ++row) {
        PutRow(t, row, {{0, 0, 5, 0}, {12, 0, 3, 0}});
    }
    PutRow(t, 1, {{0, 30, 4, 80}, {12, 0, 3, 0}});  // entry 0 not at 00:00
    PutRow(t, 7, {{0, 0, 0, 0}, {12, 0, 3, 0}});    // entry 0 empty
    // Row 3 gets a single entry at 01:00, so no entry is in use at midnight.
    PutRow(t, 3, {{1, 0, 4, 80}});                  // read from a luminaire, unsorted

    EXPECT_EQ(ResetInvalidRows(t), 3);
    for (const int row : {1, 3, 7}) {
        EXPECT_EQ(GetRow(t, row), Padded({{0, 0, 4, 50}})) << row;
    }
    EXPECT_EQ(GetRow(t, 0), Padded({{0, 0, 5, 0}, {12, 0, 3, 0}}));
}

TEST(Scheduler, CopyToAllDaysOverwritesRowSevenAndSparesTheSource) {
    SchedulerTable t;
    for (int row = 0; row < 8; ++row) {
        ResetRow(t, row);
    }
    PutRow(t, 2, {{0, 0, 4, 50}, {20, 0, 1, 0}});
    // CopyRowToAll writes row 2 into all eight rows, row 7 included, and leaves the source row as
    // it was.
    CopyRowToAll(t, 2);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(GetRow(t, row), Padded({{0, 0, 4, 50}, {20, 0, 1, 0}})) << row;
    }

    PutRow(t, 5, {{0, 0, 3, 0}});
    // CopyRow copies to one target only: row 6 gets row 5's entries while row 7 still holds the
    // row copied before.
    CopyRow(t, 5, 6);
    EXPECT_EQ(GetRow(t, 6), Padded({{0, 0, 3, 0}}));
    EXPECT_EQ(GetRow(t, 7), Padded({{0, 0, 4, 50}, {20, 0, 1, 0}}));
}

// FirstEmptyEntry gives the index of the first unused slot, 2 after two entries, and -1 once all
// eight slots are in use.
TEST(Scheduler, FirstEmptyEntryIsMinusOneOnAFullRow) {
    SchedulerTable t;
    PutRow(t, 0, {{0, 0, 4, 50}, {1, 0, 1, 0}});
    EXPECT_EQ(FirstEmptyEntry(t, 0), 2);
    PutRow(t, 0,
           {{0, 0, 4, 50},
            {1, 0, 1, 0},
            {2, 0, 1, 0},
            {3, 0, 1, 0},
            {4, 0, 1, 0},
            {5, 0, 1, 0},
            {6, 0, 1, 0},
            {7, 0, 1, 0}});
    EXPECT_EQ(FirstEmptyEntry(t, 0), -1);
}

// Valid level texts are whole numbers from 10 to 100 with an optional trailing "%", as in "55%";
// 9, 101 and 0 fall outside that range, and a leading space, letters, an empty text or a 20-digit
// number beyond any 64-bit integer are refused rather than misread.
TEST(SchedulerEntryCheck, LevelText) {
    struct Row {
        const char* text;
        bool valid;
    };
    for (const Row& r : {Row{"10", true}, Row{"100", true}, Row{"55%", true}, Row{"9", false},
                         Row{"101", false}, Row{"0", false}, Row{"", false}, Row{"abc", false},
                         Row{" 50", false}, Row{"99999999999999999999", false}}) {
        EXPECT_EQ(entry_check::LevelTextValid(r.text), r.valid) << '"' << r.text << '"';
    }
}

// TimeClashes is true when another entry in use in the row already has the given time; the last
// argument is the index of the entry being edited, which is skipped, or -1 to check every entry.
// 06:30 clashes with entry 1 unless entry 1 is the one being changed, and the empty entry at 18:00
// never clashes.
TEST(SchedulerEntryCheck, TimeClashIgnoresTheEntryBeingChangedAndEmptyEntries) {
    SchedulerTable t;
    PutRow(t, 0, {{0, 0, 4, 50}, {6, 30, 1, 0}, {18, 0, 0, 0}});
    EXPECT_TRUE(entry_check::TimeClashes(t, 0, 6, 30, -1));
    EXPECT_TRUE(entry_check::TimeClashes(t, 0, 0, 0, 1));
    EXPECT_FALSE(entry_check::TimeClashes(t, 0, 6, 30, 1));
    EXPECT_FALSE(entry_check::TimeClashes(t, 0, 18, 0, -1));  // empty entry
    EXPECT_FALSE(entry_check::TimeClashes(t, 0, 6, 31, -1));
}

}  // namespace
}  // namespace config
