#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "config/CLuminaireConfig.h"
#include "config/ConfigLibrary.h"
#include "ops/config_editor/EditorLimits.h"
#include "ops/config_editor/SchedulerPanel.h"
#include "ops/config_editor/SliderDialog.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

class Dialogs;
class ProgressWindows;
class PreviewDisplay;
enum class PreviewEnd : uint8_t;

// How the configuration editor is opened (defaults: library editing of a
// configuration for a fully equipped luminaire).
struct EditorOptions {
    bool viewOnly = false;
    // "Setup luminaire(s)": previews on the luminaire, presets, "Upload".
    bool setupMode = false;
    int compatibilityLevel = 4;
    uint8_t versionMajor = EditorLimits::kDefaultVersionMajor;
    bool dlsEnabled = true;
    bool pirEnabled = true;
    int initialWeekday = 0;  // 0 = Sunday
    // The configuration's name when the editor opened; empty for a new one.
    std::string previousName{};
    // The luminaire being set up, for the previews.
    lnk::LuminaireRegistry* registry = nullptr;
    int luminaireIndex = -1;
};

// The five value buttons of the PIR settings.
enum class PirButton : uint8_t { OnLevel, DimLevel, FadeIn, Delay, FadeOut };

// One item of the work-mode choice.
struct WorkModeChoice {
    uint8_t code = 0;
    std::string text;
    bool operator==(const WorkModeChoice&) const = default;
};

// Whether a settings group's frame is shown and its controls enabled.
struct GroupState {
    bool shown = false;
    bool enabled = false;
    bool operator==(const GroupState&) const = default;
};

// The settings groups for the chosen work mode.
struct EditorLayout {
    GroupState pir;
    GroupState dls;
    GroupState dlsPir;
    GroupState fix;
    GroupState scheduler;
    uint32_t pirTitleId = 0;  // " PIR settings: " or its SCHEDULER form
    uint32_t dlsTitleId = 0;
    bool operator==(const EditorLayout&) const = default;
};

// The Qt-free half of the configuration editor (CDlgCfgLum) in its three
// uses: library editing, view only (the send dialog's look, and always for
// the factory configuration) and luminaire set-up. It works on its own copy
// of the configuration; the caller takes Result() after OK.
//
//   ConfigEditorDialog editor(cfg, library, {.previousName = cfg.name});
//   editor.SelectWorkMode(work_mode::kPir);
//   editor.EditPir(PirButton::Delay, dialogs);       // the value dialog
//   if (editor.Ok(titleText, boxes)) library record = editor.Result();
class ConfigEditorDialog {
public:
    ConfigEditorDialog(const config::CLuminaireConfig& config, config::ConfigLibrary& library,
                       const EditorOptions& options);
    ConfigEditorDialog(const ConfigEditorDialog&) = delete;
    ConfigEditorDialog& operator=(const ConfigEditorDialog&) = delete;

    // What opening does to a configuration for a luminaire with these
    // sensors: values of a missing sensor back to their defaults, scheduler
    // entries needing it turned into FIX 100 %, the old codes (entry mode 2,
    // work modes 2 and 4) read as today's, and damaged rows reset.
    static void PrepareForLuminaire(config::CLuminaireConfig& cfg, bool dlsEnabled,
                                    bool pirEnabled);
    // The settings groups of a work mode for the sensors a luminaire has.
    static EditorLayout LayoutFor(uint8_t workMode, bool dlsEnabled, bool pirEnabled);

    // The window that owns the editor's message boxes.
    void SetOwner(app::OwnerWindow owner) { owner_ = owner; }
    const EditorOptions& Options() const { return options_; }
    // View only: the send dialog's look, or the factory configuration.
    bool ViewOnly() const;
    bool SetupMode() const { return options_.setupMode; }

    // Texts of the window.
    std::string WindowTitle() const;
    std::string OkText() const;  // "Add", "Change", "Upload"
    std::string WorkModeLabel() const;
    std::string TitleGroupText() const;
    std::string InitialTitleText() const;
    // "Preview" buttons and "Save configuration": set-up mode only.
    bool ShowsPreviews() const { return options_.setupMode; }

    // Work mode.
    const std::vector<WorkModeChoice>& WorkModeChoices() const { return choices_; }
    uint8_t SelectedWorkMode() const { return choices_[selected_].code; }
    // A code the choice doesn't offer changes nothing.
    void SelectWorkMode(uint8_t code);
    // The groups for the chosen mode; all disabled when view only.
    EditorLayout Layout() const;

    // PIR value buttons.
    std::string PirButtonText(PirButton button) const;
    SliderSpec PirSlider(PirButton button) const;
    // Opens the value dialog for a button and stores its value on OK.
    bool EditPir(PirButton button, Dialogs& dialogs);
    // Stores a value the value dialog accepted (percent or seconds).
    void SetPirValue(PirButton button, int value);

    // The three sliders: range, position, text; moving stores at once.
    static constexpr int kSliderPageStep = 10;
    ValueRange FixRange() const { return EditorLimits::kLevelPercent; }
    ValueRange DlsFollowerRange() const;
    ValueRange DlsOnThresholdRange() const;
    int FixPosition() const;
    int DlsFollowerPosition() const;
    int DlsOnThresholdPosition() const;
    void MoveFix(int position);
    void MoveDlsFollower(int position);
    void MoveDlsOnThreshold(int position);
    std::string FixText() const;
    std::string DlsFollowerText() const;
    std::string DlsOnThresholdText() const;

    // The scheduler panel on the working copy.
    SchedulerPanel& Scheduler() { return *scheduler_; }
    const SchedulerPanel& Scheduler() const { return *scheduler_; }
    // Add, Change, Remove, Copy and a double click: editable and SCHEDULER.
    bool SchedulerEditable() const;

    // Takes the dialog's state into the working copy: date now, the chosen
    // work mode, the DLS values without controls; with the name check the
    // title must pass the library's name rule and becomes the name.
    [[nodiscard]] bool CollectSettings(bool nameCheck, const std::string& title,
                                       app::MessageBoxService& boxes);
    // OK ("Add", "Change", "Upload"): true when the dialog may close. A
    // refused title is for the window to select and focus.
    [[nodiscard]] bool Ok(const std::string& title, app::MessageBoxService& boxes);
    // "Save configuration" (set-up mode): stores the working configuration
    // as a preset at the top of the library and saves the library. The preset
    // carries the dim threshold of a full DLS range whatever the luminaire.
    bool SavePreset(const std::string& title, app::MessageBoxService& boxes);

    // The previews on the luminaire being set up (set-up mode only).
    PreviewEnd PirPreview(ProgressWindows& windows, PreviewDisplay& display,
                          app::MessageBoxService& boxes);
    PreviewEnd FixPreview(ProgressWindows& windows, PreviewDisplay& display,
                          app::MessageBoxService& boxes);

    const config::CLuminaireConfig& Result() const { return working_; }

private:
    config::CLuminaireConfig working_;
    config::ConfigLibrary& library_;
    const EditorOptions options_;
    std::vector<WorkModeChoice> choices_;
    size_t selected_ = 0;
    std::unique_ptr<SchedulerPanel> scheduler_;
    app::OwnerWindow owner_ = nullptr;
};

}  // namespace ops
