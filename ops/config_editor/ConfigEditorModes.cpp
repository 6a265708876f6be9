// The editor's rules that hold before any window: how a configuration is
// made fit for the luminaire it opens for, and which settings groups each
// work mode uses.
#include <array>

#include "app/StringIds.h"
#include "config/Scheduler.h"
#include "ops/config_editor/ConfigEditorDialog.h"

namespace ops {

namespace {

namespace wm = config::work_mode;
namespace em = config::entry_mode;

// Codes older configurations carry for DLS and SCHEDULER.
constexpr uint8_t kOldDls = 2;
constexpr uint8_t kOldScheduler = 4;
constexpr uint8_t kOldDlsEntry = 2;
// What a scheduler entry needing a missing sensor becomes.
constexpr uint8_t kReplacementLevel = 100;

// A settings group of the work-mode layout: which sensors it needs and the
// work modes that show it.
struct LayoutRow {
    GroupState EditorLayout::*group;
    bool needsDls;
    bool needsPir;
    std::array<int, 3> modes;  // -1 pads
};

constexpr std::array kLayout = {
    LayoutRow{&EditorLayout::pir, false, true, {wm::kPir, wm::kScheduler, wm::kDlsPir}},
    LayoutRow{&EditorLayout::dls, true, false, {wm::kDls, wm::kScheduler, -1}},
    LayoutRow{&EditorLayout::dlsPir, true, true, {wm::kDlsPir, -1, -1}},
    LayoutRow{&EditorLayout::fix, false, false, {wm::kFix, -1, -1}},
    LayoutRow{&EditorLayout::scheduler, false, false, {wm::kScheduler, -1, -1}},
};

}  // namespace

void ConfigEditorDialog::PrepareForLuminaire(config::CLuminaireConfig& cfg, bool dlsEnabled,
                                             bool pirEnabled) {
    const config::CLuminaireConfig defaults;
    if (!pirEnabled) {
        cfg.pirOnLevel = defaults.pirOnLevel;
        cfg.pirDimLevel = defaults.pirDimLevel;
        cfg.pirOffAllowed = defaults.pirOffAllowed;
        cfg.pirFadeInTime = defaults.pirFadeInTime;
        cfg.pirDelayTime = defaults.pirDelayTime;
        cfg.pirFadeOutTime = defaults.pirFadeOutTime;
    }
    if (!dlsEnabled) {
        cfg.dlsOnLevel = defaults.dlsOnLevel;
        cfg.dlsDimLevel = defaults.dlsDimLevel;
        cfg.dlsOffAllowed = defaults.dlsOffAllowed;
        cfg.dlsOnThreshold = defaults.dlsOnThreshold;
        cfg.dlsDimThreshold = defaults.dlsDimThreshold;
        cfg.dlsFadeTime = defaults.dlsFadeTime;
        cfg.dlsDelayTime = defaults.dlsDelayTime;
        cfg.dlsFollowerLevel = defaults.dlsFollowerLevel;
    }
    auto& t = cfg.scheduler;
    for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
        for (int i = 0; i < config::SchedulerTable::kEntries; ++i) {
            uint8_t& mode = t.mode[row][i];
            if ((mode == em::kPir && !pirEnabled) || (mode == em::kDls && !dlsEnabled)) {
                mode = em::kFix;
                t.level[row][i] = kReplacementLevel;
            }
            if (mode == kOldDlsEntry) {
                mode = em::kDls;
            }
        }
    }
    config::ResetInvalidRows(t);
    if (cfg.workMode == kOldDls) {
        cfg.workMode = wm::kDls;
    } else if (cfg.workMode == kOldScheduler) {
        cfg.workMode = wm::kScheduler;
    }
}

EditorLayout ConfigEditorDialog::LayoutFor(uint8_t workMode, bool dlsEnabled, bool pirEnabled) {
    EditorLayout layout;
    for (const auto& row : kLayout) {
        bool on = (!row.needsDls || dlsEnabled) && (!row.needsPir || pirEnabled);
        on = on &&
             (row.modes[0] == workMode || row.modes[1] == workMode || row.modes[2] == workMode);
        layout.*row.group = GroupState{on, on};
    }
    const bool scheduler = workMode == wm::kScheduler;
    layout.pirTitleId =
        scheduler ? app::ids::kGroupPirSettingsScheduler : app::ids::kGroupPirSettings;
    layout.dlsTitleId =
        scheduler ? app::ids::kGroupDlsSettingsScheduler : app::ids::kGroupDlsSettings;
    return layout;
}

}  // namespace ops
