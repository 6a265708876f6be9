#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/SchedulerTable.h"

namespace config {

// Rules of the scheduler table. Every operation keeps each row such that
// entry 0 is in use at 00:00, entries in use come first in ascending start
// time, and no two entries in use share a start time.

// The default row: 00:00 FIX 50 %, the other seven entries all zero.
void ResetRow(SchedulerTable& table, int row);

// Puts the entries in use first, in ascending start time (a stable choice on
// ties), empty entries last. Returns the index of the first entry starting at
// hour:minute, or -1 (always -1 for hour -1, which asks for no lookup).
int SortRow(SchedulerTable& table, int row, int hour, int minute);

// The end of entry i: "24:00" for the last entry or one followed by an empty
// entry, otherwise the next entry's start as "HH:MM".
std::string EntryEndText(const SchedulerTable& table, int row, int i);
// The start of entry i as "HH:MM".
std::string EntryStartText(const SchedulerTable& table, int row, int i);

// Check on opening a configuration: a row whose entry 0 is not in use at
// 00:00 becomes the default row. Returns how many rows were reset.
int ResetInvalidRows(SchedulerTable& table);

// Copies all 8 entries of row `from` over row `to`.
void CopyRow(SchedulerTable& table, int from, int to);
// Copies row `from` over every other row, row 7 included.
void CopyRowToAll(SchedulerTable& table, int from);

// Index of the first empty entry of the row; -1 when the row is full.
int FirstEmptyEntry(const SchedulerTable& table, int row);

// Empties entry i (all four values 0) and re-sorts the row. Entry 0 cannot
// be removed: returns false and changes nothing.
[[nodiscard]] bool RemoveEntry(SchedulerTable& table, int row, int i);

// Checks of the scheduler entry dialog.
namespace entry_check {

inline constexpr int kMinLevel = 10;
inline constexpr int kMaxLevel = 100;

// The level text of a FIX entry: its leading decimal digits (none read as 0)
// must lie in 10..100; an empty text fails.
[[nodiscard]] bool LevelTextValid(std::string_view text);
// Reads the leading digits of a level text, saturating far above 100.
int LevelFromText(std::string_view text);

// True when another entry in use of the row (any index but `changing`, -1
// when adding) starts at hour:minute.
[[nodiscard]] bool TimeClashes(const SchedulerTable& table, int row, int hour, int minute,
                               int changing);

}  // namespace entry_check

}  // namespace config
