#pragma once

#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "config/SchedulerTable.h"

namespace ops {

class Dialogs;

// One line of the scheduler panel's entry list.
struct SchedulerLine {
    std::string number;  // running number from 1
    std::string from;    // "HH:MM"
    std::string to;      // the next entry's start or "24:00"
    std::string mode;    // "PIR", "DLS", "OFF", "FIX"
    std::string level;   // the level of a FIX entry, otherwise "-"
    int entry = 0;       // the entry index the line shows
    bool operator==(const SchedulerLine&) const = default;
};

// The scheduler panel of the configuration editor without its widgets: the
// day shown, its entry lines and selection, and Add, Change, Remove and Copy
// on the editor's working table. Every refusal is a message box; the table
// changes only when an operation completes.
//
//   SchedulerPanel panel(cfg.scheduler, dls, pir, weekday);
//   panel.Add(dialogs, boxes, owner);     // opens the entry dialog
//   for (const auto& line : panel.Lines()) ...
class SchedulerPanel {
public:
    static constexpr int kDays = 7;
    static constexpr int kAllDays = 7;  // the copy target after the weekdays

    SchedulerPanel(config::SchedulerTable& table, bool dlsEnabled, bool pirEnabled, int initialDay);

    // "Sunday" .. "Saturday"; the copy choice adds "all days".
    static std::vector<std::string> DayChoices();
    static std::vector<std::string> CopyChoices();

    int Day() const { return day_; }
    // Shows a weekday's row with its first line selected.
    void ShowDay(int day);

    std::vector<SchedulerLine> Lines() const;
    // The selected line (its entry index), -1 for none.
    int Selected() const { return selected_; }
    void Select(int line);

    int CopyTarget() const { return copyTarget_; }
    void SetCopyTarget(int target);

    // "Add": into the first empty entry, through the entry dialog starting at
    // 12:00 PIR 100 %. True when an entry was added.
    bool Add(Dialogs& dialogs, app::MessageBoxService& boxes, app::OwnerWindow owner);
    // "Change" (and a double click): the selected entry through the dialog.
    bool Change(Dialogs& dialogs, app::MessageBoxService& boxes, app::OwnerWindow owner);
    // "Remove": the selected entry, never the first.
    bool Remove(app::MessageBoxService& boxes, app::OwnerWindow owner);
    // "Copy": the shown day over the copy target after a question; "all
    // days" also overwrites the eighth row.
    bool Copy(app::MessageBoxService& boxes, app::OwnerWindow owner);

private:
    // Runs the entry dialog for entry `index` starting from `start`; on OK
    // stores it, sorts the row and selects it.
    bool Edit(int index, bool adding, Dialogs& dialogs);

    config::SchedulerTable& table_;
    const bool dlsEnabled_;
    const bool pirEnabled_;
    int day_ = 0;
    int selected_ = -1;
    int copyTarget_ = 0;
};

}  // namespace ops
