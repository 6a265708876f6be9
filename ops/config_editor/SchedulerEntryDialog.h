#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "config/SchedulerTable.h"

namespace ops {

// One scheduler entry as the entry dialog edits it.
struct SchedulerEntry {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t mode = 0;
    uint8_t level = 0;  // whole percent, FIX entries only
    bool operator==(const SchedulerEntry&) const = default;
};

// One item of the entry dialog's mode choice.
struct EntryModeChoice {
    uint8_t mode = 0;
    std::string text;
    bool operator==(const EntryModeChoice&) const = default;
};

// The Qt-free half of the scheduler entry dialog (CDlgSchEntry, "Scheduler
// entry"): the time, a mode from the modes the luminaire's sensors allow,
// and the level of a FIX entry. OK checks the level and that no other entry
// of the row starts at the same time.
//
//   SchedulerEntryDialog d(table, row, -1, {12, 0, entry_mode::kPir, 100}, dls, pir);
//   d.SelectMode(entry_mode::kFix);
//   d.SetLevelText("40");
//   if (d.Accept(boxes, owner)) table gets d.Result();
class SchedulerEntryDialog {
public:
    // What OK refused, for the window to put the focus there.
    enum class Focus : uint8_t { None, Level, Time };

    // `index` is the entry being changed, -1 when adding.
    SchedulerEntryDialog(const config::SchedulerTable& table, int row, int index,
                         const SchedulerEntry& start, bool dlsEnabled, bool pirEnabled);

    std::string Title() const;
    int Row() const { return row_; }
    int Index() const { return index_; }

    // "PIR" if PIR is enabled, "DLS" if DLS is, "OFF", "FIX", in this order.
    const std::vector<EntryModeChoice>& Modes() const { return modes_; }
    uint8_t SelectedMode() const { return modes_[selected_].mode; }
    // Selecting a mode not in the list changes nothing. The level text
    // becomes "0" for any mode but FIX, and "100" for FIX when the entry
    // came without a level.
    void SelectMode(uint8_t mode);

    // The time field; disabled when the first entry (always 00:00) is
    // being changed.
    bool TimeEnabled() const { return index_ != 0; }
    uint8_t Hour() const { return hour_; }
    uint8_t Minute() const { return minute_; }
    // False, and nothing changes, for a time that is not one of the day.
    bool SetTime(int hour, int minute);

    bool LevelEnabled() const;
    const std::string& LevelText() const { return levelText_; }
    void SetLevelText(std::string text) { levelText_ = std::move(text); }
    static constexpr int kLevelTextMax = 3;

    // OK: a FIX level in 10..100 and a start time no other entry has. A
    // refusal is shown and names the field to focus; the dialog stays open.
    [[nodiscard]] bool Accept(app::MessageBoxService& boxes, app::OwnerWindow owner);
    Focus RefusedField() const { return refused_; }
    // The entry after an accepted OK.
    const SchedulerEntry& Result() const { return result_; }

private:
    const config::SchedulerTable& table_;
    const int row_;
    const int index_;
    const uint8_t givenLevel_;
    std::vector<EntryModeChoice> modes_;
    size_t selected_ = 0;
    uint8_t hour_;
    uint8_t minute_;
    std::string levelText_;
    Focus refused_ = Focus::None;
    SchedulerEntry result_;
};

}  // namespace ops
