/*
 * Implements the scheduler rules over the four parallel grids; every move or copy carries hour,
 * minute, mode and level together. Rows sort by minutes since midnight, with empty entries pushed
 * last via INT_MAX. Removal re-sorts, so in-use entries stay contiguous from index 0. The file
 * also formats entry times and checks the entry dialog's level and time input.
 */
#include "config/Scheduler.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "app/StringIds.h"
#include "app/StringTable.h"

namespace config {

namespace {

constexpr uint8_t kDefaultLevel = 50;

bool InUse(const SchedulerTable& t, int row, int i) {
    return t.mode[row][i] != entry_mode::kEmpty;
}

// Example: 07:30 gives 450. An empty entry gives INT_MAX, which sorts after any time.
int SortKey(const SchedulerTable& t, int row, int i) {
    return InUse(t, row, i) ? t.hour[row][i] * 60 + t.minute[row][i] : INT_MAX;
}

void SwapEntries(SchedulerTable& t, int row, int a, int b) {
    std::swap(t.hour[row][a], t.hour[row][b]);
    std::swap(t.minute[row][a], t.minute[row][b]);
    std::swap(t.mode[row][a], t.mode[row][b]);
    std::swap(t.level[row][a], t.level[row][b]);
}

std::string TimeText(int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

}  // namespace

void ResetRow(SchedulerTable& table, int row) {
    table.hour[row].fill(0);
    table.minute[row].fill(0);
    table.mode[row].fill(entry_mode::kEmpty);
    table.level[row].fill(0);
    table.mode[row][0] = entry_mode::kFix;
    table.level[row][0] = kDefaultLevel;
}

// Selection sort over the 8 entries: each pass swaps the smallest remaining key into position i.
int SortRow(SchedulerTable& table, int row, int hour, int minute) {
    for (int i = 0; i < SchedulerTable::kEntries - 1; ++i) {
        int smallest = i;
        for (int j = i + 1; j < SchedulerTable::kEntries; ++j) {
            if (SortKey(table, row, j) < SortKey(table, row, smallest)) {
                smallest = j;
            }
        }
        if (smallest != i) {
            SwapEntries(table, row, i, smallest);
        }
    }
    if (hour == -1) {
        return -1;
    }
    // The lookup runs after sorting, so the index is the entry's new position. It compares only
    // hour and minute and returns the first match.
    for (int i = 0; i < SchedulerTable::kEntries; ++i) {
        if (table.hour[row][i] == hour && table.minute[row][i] == minute) {
            return i;
        }
    }
    return -1;
}

std::string EntryStartText(const SchedulerTable& table, int row, int i) {
    return TimeText(table.hour[row][i], table.minute[row][i]);
}

std::string EntryEndText(const SchedulerTable& table, int row, int i) {
    // Relies on the row being sorted: the first empty entry ends the run of in-use entries.
    if (i >= SchedulerTable::kEntries - 1 || !InUse(table, row, i + 1)) {
        return app::StringTable::Load(app::ids::kEndOfDay);
    }
    return EntryStartText(table, row, i + 1);
}

int ResetInvalidRows(SchedulerTable& table) {
    int reset = 0;
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        // Example: a row whose entry 0 starts at 06:00, or is empty, is replaced by the default
        // row.
        if (!InUse(table, row, 0) || table.hour[row][0] != 0 || table.minute[row][0] != 0) {
            ResetRow(table, row);
            ++reset;
        }
    }
    return reset;
}

void CopyRow(SchedulerTable& table, int from, int to) {
    table.hour[to] = table.hour[from];
    table.minute[to] = table.minute[from];
    table.mode[to] = table.mode[from];
    table.level[to] = table.level[from];
}

void CopyRowToAll(SchedulerTable& table, int from) {
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        if (row != from) {
            CopyRow(table, from, row);
        }
    }
}

int FirstEmptyEntry(const SchedulerTable& table, int row) {
    for (int i = 0; i < SchedulerTable::kEntries; ++i) {
        if (!InUse(table, row, i)) {
            return i;
        }
    }
    return -1;
}

bool RemoveEntry(SchedulerTable& table, int row, int i) {
    // Index 0 is rejected so the 00:00 entry always stays. The row index is not checked.
    if (i <= 0 || i >= SchedulerTable::kEntries) {
        return false;
    }
    table.hour[row][i] = 0;
    table.minute[row][i] = 0;
    table.mode[row][i] = entry_mode::kEmpty;
    table.level[row][i] = 0;
    // Hour -1 skips the lookup; the sort moves the emptied slot behind the in-use entries.
    SortRow(table, row, -1, -1);
    return true;
}

namespace entry_check {

// Examples: "75%" yields 75, stopping at '%'. "abc" yields 0, which fails 10..100. "9999999" stops
// at 999999, the first value above 100000.
int LevelFromText(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > 100000) {
            break;  // far out of range already; stop before overflowing
        }
    }
    return value;
}

bool LevelTextValid(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const int level = LevelFromText(text);
    return level >= kMinLevel && level <= kMaxLevel;
}

// Passing -1 as changing matches no index, so a new entry is checked against every in-use entry.
bool TimeClashes(const SchedulerTable& table, int row, int hour, int minute, int changing) {
    for (int i = 0; i < SchedulerTable::kEntries; ++i) {
        if (i != changing && InUse(table, row, i) && table.hour[row][i] == hour &&
            table.minute[row][i] == minute) {
            return true;
        }
    }
    return false;
}

}  // namespace entry_check

}  // namespace config
