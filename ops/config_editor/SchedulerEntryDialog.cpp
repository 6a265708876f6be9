/*
 * Holds the state of the scheduler entry dialog: the modes the sensors allow, the chosen time, and
 * the level text. Accept turns that state into an entry only after the level and time checks pass,
 * and otherwise records which field to focus.
 */
#include "ops/config_editor/SchedulerEntryDialog.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/ModeTexts.h"
#include "config/Scheduler.h"

namespace ops {

namespace {

// This is the FIX level, in whole percent, offered when the entry came with level 0.
constexpr uint8_t kFixDefaultLevel = 100;

}  // namespace

SchedulerEntryDialog::SchedulerEntryDialog(const config::SchedulerTable& table, int row, int index,
                                           const SchedulerEntry& start, bool dlsEnabled,
                                           bool pirEnabled)
    : table_(table),
      row_(row),
      index_(index),
      givenLevel_(start.level),
      hour_(start.hour),
      minute_(start.minute),
      levelText_(std::to_string(start.level)) {
    using config::entry_mode::kDls;
    using config::entry_mode::kFix;
    using config::entry_mode::kOff;
    using config::entry_mode::kPir;
    if (pirEnabled) {
        modes_.push_back({kPir, config::ModeTexts::EntryMode(kPir)});
    }
    if (dlsEnabled) {
        modes_.push_back({kDls, config::ModeTexts::EntryMode(kDls)});
    }
    modes_.push_back({kOff, config::ModeTexts::EntryMode(kOff)});
    modes_.push_back({kFix, config::ModeTexts::EntryMode(kFix)});
    // If start.mode is not offered, selected_ stays 0, the first listed mode. A PIR entry with PIR
    // disabled opens on DLS, or on OFF when DLS is also off.
    for (size_t i = 0; i < modes_.size(); ++i) {
        if (modes_[i].mode == start.mode) {
            selected_ = i;
        }
    }
}

std::string SchedulerEntryDialog::Title() const {
    return app::StringTable::Load(app::ids::kSchedulerEntryTitle);
}

void SchedulerEntryDialog::SelectMode(uint8_t mode) {
    for (size_t i = 0; i < modes_.size(); ++i) {
        if (modes_[i].mode != mode) {
            continue;
        }
        selected_ = i;
        if (mode != config::entry_mode::kFix) {
            levelText_ = "0";
        } else if (givenLevel_ == 0) {
            levelText_ = std::to_string(kFixDefaultLevel);
        }
        return;
    }
}

bool SchedulerEntryDialog::SetTime(int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return false;
    }
    hour_ = static_cast<uint8_t>(hour);
    minute_ = static_cast<uint8_t>(minute);
    return true;
}

bool SchedulerEntryDialog::LevelEnabled() const {
    return SelectedMode() == config::entry_mode::kFix;
}

bool SchedulerEntryDialog::Accept(app::MessageBoxService& boxes, app::OwnerWindow owner) {
    namespace check = config::entry_check;
    // This is cleared on every OK, so a stale field is never reported after a later success.
    refused_ = Focus::None;
    uint8_t level = 0;
    // Non-FIX modes skip the level check and store level 0.
    if (LevelEnabled()) {
        if (!check::LevelTextValid(levelText_)) {
            boxes.ShowText(owner,
                           app::FormatMessageId(app::ids::kEnterValueInRange,
                                                {std::to_string(check::kMinLevel),
                                                 std::to_string(check::kMaxLevel)}),
                           app::MessageIcon::Error);
            refused_ = Focus::Level;
            return false;
        }
        level = static_cast<uint8_t>(check::LevelFromText(levelText_));
    }
    // The level is checked first, so when both the level and the time are wrong only the level is
    // reported. index_ is -1 when adding.
    if (check::TimeClashes(table_, row_, hour_, minute_, index_)) {
        boxes.ShowId(owner, app::ids::kEntryTimeExists, app::MessageIcon::Error);
        refused_ = Focus::Time;
        return false;
    }
    // result_ changes only here, after both checks have passed.
    result_ = SchedulerEntry{hour_, minute_, SelectedMode(), level};
    return true;
}

}  // namespace ops
