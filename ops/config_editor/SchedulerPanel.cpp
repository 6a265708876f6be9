/*
 * Presents one weekday row of the scheduler table as numbered lines. It tracks the selected entry
 * by its table index, not by its line position. Add and Change run the entry dialog and write to
 * the table only on OK, then sort the row. Remove and Copy act on the shown day. Refusals show a
 * box and leave the table untouched.
 */
#include "ops/config_editor/SchedulerPanel.h"

#include <array>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/ModeTexts.h"
#include "config/Scheduler.h"
#include "ops/config_editor/SchedulerEntryDialog.h"
#include "ops/ports/Dialogs.h"

namespace ops {

namespace {

// The order follows weekday numbering, so 0 is Sunday.
constexpr std::array<uint32_t, SchedulerPanel::kDays> kDayIds = {
    app::ids::kSunday,   app::ids::kMonday, app::ids::kTuesday,  app::ids::kWednesday,
    app::ids::kThursday, app::ids::kFriday, app::ids::kSaturday,
};

// What "Add" offers in the entry dialog.
constexpr SchedulerEntry kNewEntry{12, 0, config::entry_mode::kPir, 100};

// Any day outside 0..6 falls back to Sunday; for example, 9 becomes 0.
int ClampDay(int day) {
    return day >= 0 && day < SchedulerPanel::kDays ? day : 0;
}

}  // namespace

SchedulerPanel::SchedulerPanel(config::SchedulerTable& table, bool dlsEnabled, bool pirEnabled,
                               int initialDay)
    : table_(table), dlsEnabled_(dlsEnabled), pirEnabled_(pirEnabled) {
    ShowDay(ClampDay(initialDay));
}

std::vector<std::string> SchedulerPanel::DayChoices() {
    std::vector<std::string> days;
    for (const uint32_t id : kDayIds) {
        days.push_back(app::StringTable::Load(id));
    }
    return days;
}

std::vector<std::string> SchedulerPanel::CopyChoices() {
    std::vector<std::string> targets = DayChoices();
    // This choice lands at index 7, which is kAllDays.
    targets.push_back(app::StringTable::Load(app::ids::kAllDays));
    return targets;
}

void SchedulerPanel::ShowDay(int day) {
    day_ = ClampDay(day);
    // This selects entry index 0 whenever the row has any line.
    selected_ = Lines().empty() ? -1 : 0;
}

std::vector<SchedulerLine> SchedulerPanel::Lines() const {
    std::vector<SchedulerLine> lines;
    for (int i = 0; i < config::SchedulerTable::kEntries; ++i) {
        if (table_.mode[day_][i] == config::entry_mode::kEmpty) {
            continue;
        }
        // Empty entries are skipped, but the line count keeps the numbers consecutive while entry
        // keeps the table index. Entries 0, 2 and 5 show as 1, 2 and 3.
        lines.push_back(SchedulerLine{std::to_string(lines.size() + 1),
                                      config::EntryStartText(table_, day_, i),
                                      config::EntryEndText(table_, day_, i),
                                      config::ModeTexts::EntryMode(table_.mode[day_][i]),
                                      config::ModeTexts::EntryLevel(table_, day_, i), i});
    }
    return lines;
}

void SchedulerPanel::Select(int line) {
    const auto lines = Lines();
    // A line outside the list clears the selection.
    selected_ = line >= 0 && line < static_cast<int>(lines.size()) ? lines[line].entry : -1;
}

void SchedulerPanel::SetCopyTarget(int target) {
    // Out-of-range targets are ignored, and the last valid target stays.
    if (target >= 0 && target <= kAllDays) {
        copyTarget_ = target;
    }
}

bool SchedulerPanel::Edit(int index, bool adding, Dialogs& dialogs) {
    // When adding, the dialog starts from kNewEntry while the write still goes to the empty slot
    // index.
    const SchedulerEntry start =
        adding ? kNewEntry
               : SchedulerEntry{table_.hour[day_][index], table_.minute[day_][index],
                                table_.mode[day_][index], table_.level[day_][index]};
    SchedulerEntryDialog dialog(table_, day_, adding ? -1 : index, start, dlsEnabled_, pirEnabled_);
    if (!dialogs.AskSchedulerEntry(dialog)) {
        return false;
    }
    const SchedulerEntry& e = dialog.Result();
    // These writes happen only after OK, so a cancelled dialog leaves the table as it was.
    table_.hour[day_][index] = e.hour;
    table_.minute[day_][index] = e.minute;
    table_.mode[day_][index] = e.mode;
    table_.level[day_][index] = e.level;
    // Sorting can move the entry, so the selection follows the position SortRow finds for its
    // time. It falls back to entry 0 when none is found.
    const int found = config::SortRow(table_, day_, e.hour, e.minute);
    selected_ = found >= 0 ? found : 0;
    return true;
}

bool SchedulerPanel::Add(Dialogs& dialogs, app::MessageBoxService& boxes, app::OwnerWindow owner) {
    const int empty = config::FirstEmptyEntry(table_, day_);
    // A negative result means every entry of the row is in use.
    if (empty < 0) {
        boxes.ShowId(owner, app::ids::kSchedulerFull, app::MessageIcon::Error);
        return false;
    }
    return Edit(empty, true, dialogs);
}

bool SchedulerPanel::Change(Dialogs& dialogs, app::MessageBoxService& boxes,
                            app::OwnerWindow owner) {
    if (selected_ < 0) {
        boxes.ShowId(owner, app::ids::kSelectSchedulerEntry, app::MessageIcon::Error);
        return false;
    }
    return Edit(selected_, false, dialogs);
}

bool SchedulerPanel::Remove(app::MessageBoxService& boxes, app::OwnerWindow owner) {
    if (selected_ < 0) {
        boxes.ShowId(owner, app::ids::kSelectSchedulerEntry, app::MessageIcon::Error);
        return false;
    }
    // Entry 0 is refused even when it is selected.
    if (selected_ == 0) {
        boxes.ShowId(owner, app::ids::kCantRemoveFirstEntry, app::MessageIcon::Error);
        return false;
    }
    // A failed removal changes nothing and shows no box.
    if (!config::RemoveEntry(table_, day_, selected_)) {
        return false;
    }
    // This reselects the first line, because the removed index no longer names the same entry.
    ShowDay(day_);
    return true;
}

bool SchedulerPanel::Copy(app::MessageBoxService& boxes, app::OwnerWindow owner) {
    if (boxes.ShowId(owner, app::ids::kCopyEntriesQuestion, app::MessageIcon::Question) !=
        app::MessageButton::Yes) {
        return false;
    }
    if (copyTarget_ == kAllDays) {
        // For all days the view stays on the source day and a confirmation box is shown.
        config::CopyRowToAll(table_, day_);
        boxes.ShowId(owner, app::ids::kEntriesCopied, app::MessageIcon::Information);
        return true;
    }
    config::CopyRow(table_, day_, copyTarget_);
    // A single target switches the view to the day just overwritten.
    ShowDay(copyTarget_);
    return true;
}

}  // namespace ops
