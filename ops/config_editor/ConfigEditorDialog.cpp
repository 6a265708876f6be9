/*
 * Holds the window-independent state of the configuration editor: a working copy of one luminaire
 * configuration, the work modes the luminaire's sensors allow and the slider and button values
 * shown for it. The constructor prepares the copy for the luminaire before anything reads it, and
 * every later edit (PIR dialogs, slider moves, scheduler panel) writes straight into that copy. Ok
 * or SavePreset then runs CollectSettings to stamp the date, the chosen work mode and the DLS
 * values before the caller takes Result() or a preset goes into the library. In set-up mode the
 * copy can also be previewed on the luminaire.
 */
#include "ops/config_editor/ConfigEditorDialog.h"

#include <array>
#include <cstdio>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/ConfigStore.h"
#include "config/ModeTexts.h"
#include "config/Scheduler.h"
#include "ops/config_editor/PreviewFlow.h"
#include "ops/ports/Dialogs.h"

namespace ops {

namespace {

namespace wm = config::work_mode;
namespace em = config::entry_mode;

// Stored PIR and FIX levels are ten times the percent shown, and PIR times are tenths of a second,
// while sliders work in whole percent or seconds; this factor converts between them.
constexpr uint16_t kTenths = 10;

// Fills the loaded pattern with one number; output longer than 63 characters is cut off by
// snprintf.
std::string Unsigned(uint32_t patternId, unsigned value) {
    const std::string pattern = app::StringTable::Load(patternId);
    char text[64];
    std::snprintf(text, sizeof text, pattern.c_str(), value);
    return text;
}

// Tenths of a second as minutes:seconds, dropping the last tenth: 1234 gives 1234/600 = 2 and
// 1234/10 % 60 = 3, shown as "2:03".
std::string TimeButtonText(uint16_t tenths) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(tenths / 600),
                  static_cast<unsigned>(tenths / 10 % 60));
    return text;
}

// The position is clamped by its range before this, so the product stays small enough for the
// cast.
uint16_t FromSlider(int value) {
    return static_cast<uint16_t>(value * kTenths);
}

}  // namespace

ConfigEditorDialog::ConfigEditorDialog(const config::CLuminaireConfig& config,
                                       config::ConfigLibrary& library, const EditorOptions& options)
    : working_(config), library_(library), options_(options) {
    // Preparation runs first so old work-mode codes are already converted when SelectWorkMode
    // below matches them, and the scheduler panel is made from the converted table.
    PrepareForLuminaire(working_, options_.dlsEnabled, options_.pirEnabled);

    // FIX and SCHEDULER are always offered, so choices_ is never empty and index 0 (FIX) is the
    // fallback selection.
    choices_.push_back({wm::kFix, config::ModeTexts::WorkModeChoice(wm::kFix)});
    if (options_.pirEnabled) {
        choices_.push_back({wm::kPir, config::ModeTexts::WorkModeChoice(wm::kPir)});
    }
    if (options_.dlsEnabled) {
        choices_.push_back({wm::kDls, config::ModeTexts::WorkModeChoice(wm::kDls)});
    }
    if (options_.dlsEnabled && options_.pirEnabled) {
        choices_.push_back({wm::kDlsPir, config::ModeTexts::WorkModeChoice(wm::kDlsPir)});
    }
    choices_.push_back({wm::kScheduler, config::ModeTexts::WorkModeChoice(wm::kScheduler)});
    // A mode this luminaire cannot run, such as PIR on one without that sensor, is not among the
    // choices, so the selection stays at FIX.
    SelectWorkMode(working_.workMode);

    scheduler_ = std::make_unique<SchedulerPanel>(working_.scheduler, options_.dlsEnabled,
                                                  options_.pirEnabled, options_.initialWeekday);
}

bool ConfigEditorDialog::ViewOnly() const {
    // The factory configuration is never editable, whatever the options say.
    return options_.viewOnly || working_.IsFactory();
}

std::string ConfigEditorDialog::WindowTitle() const {
    if (options_.setupMode) {
        return app::StringTable::Load(app::ids::kEditorTitleSetup);
    }
    if (options_.previousName.empty()) {
        return app::StringTable::Load(app::ids::kEditorTitleNew);
    }
    // The first "%s" in the loaded text takes the name the configuration had when opened; a text
    // without it is used as loaded.
    std::string title = app::StringTable::Load(app::ids::kEditorTitleEdit);
    const size_t at = title.find("%s");
    if (at != std::string::npos) {
        title.replace(at, 2, options_.previousName);
    }
    return title;
}

std::string ConfigEditorDialog::OkText() const {
    if (options_.setupMode) {
        return app::StringTable::Load(app::ids::kButtonUpload);
    }
    return app::StringTable::Load(options_.previousName.empty() ? app::ids::kButtonAdd
                                                                : app::ids::kButtonChange);
}

std::string ConfigEditorDialog::WorkModeLabel() const {
    return app::StringTable::Load(ViewOnly() ? app::ids::kLabelWorkMode
                                             : app::ids::kLabelSelectWorkMode);
}

std::string ConfigEditorDialog::TitleGroupText() const {
    return app::StringTable::Load(options_.setupMode ? app::ids::kGroupStorePreset
                                                     : app::ids::kGroupConfigTitle);
}

std::string ConfigEditorDialog::InitialTitleText() const {
    // In set-up mode the title field names a new preset, so it starts empty rather than with the
    // configuration's name.
    return options_.setupMode ? std::string() : working_.name;
}

void ConfigEditorDialog::SelectWorkMode(uint8_t code) {
    for (size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i].code == code) {
            selected_ = i;
            return;
        }
    }
}

// The groups keep their shown state when view only; only their controls are disabled.
EditorLayout ConfigEditorDialog::Layout() const {
    EditorLayout layout = LayoutFor(SelectedWorkMode(), options_.dlsEnabled, options_.pirEnabled);
    if (ViewOnly()) {
        for (GroupState* g :
             {&layout.pir, &layout.dls, &layout.dlsPir, &layout.fix, &layout.scheduler}) {
            g->enabled = false;
        }
    }
    return layout;
}

std::string ConfigEditorDialog::PirButtonText(PirButton button) const {
    switch (button) {
        case PirButton::OnLevel:
            return Unsigned(app::ids::kPercentFormat, working_.pirOnLevel / kTenths);
        case PirButton::DimLevel:
            // A nonzero off flag shows "Off" in place of the stored dim level.
            if (working_.pirOffAllowed != 0) {
                return app::StringTable::Load(app::ids::kLevelOff);
            }
            return Unsigned(app::ids::kPercentFormat, working_.pirDimLevel / kTenths);
        case PirButton::FadeIn:
            return TimeButtonText(working_.pirFadeInTime);
        case PirButton::Delay:
            return TimeButtonText(working_.pirDelayTime);
        case PirButton::FadeOut:
            return TimeButtonText(working_.pirFadeOutTime);
    }
    return {};
}

SliderSpec ConfigEditorDialog::PirSlider(PirButton button) const {
    SliderSpec setup;
    setup.boundMessageId = app::ids::kPirLevelBound;
    switch (button) {
        case PirButton::OnLevel:
            setup.caption = app::StringTable::Load(app::ids::kCaptionMaxLightLevel);
            setup.kind = SliderKind::Percent;
            setup.value = working_.pirOnLevel / kTenths;
            setup.range = EditorLimits::kLevelPercent;
            // The on level may not go below the current dim level, and the dim level below may not
            // go above the on level, so the pair stays ordered through the dialog.
            setup.lowerBound = working_.pirDimLevel / kTenths;
            break;
        case PirButton::DimLevel:
            setup.caption = app::StringTable::Load(app::ids::kCaptionMinLightLevel);
            setup.kind = SliderKind::Percent;
            setup.value = working_.pirDimLevel / kTenths;
            setup.range = EditorLimits::kLevelPercent;
            setup.upperBound = working_.pirOnLevel / kTenths;
            break;
        case PirButton::FadeIn:
            setup.caption = app::StringTable::Load(app::ids::kCaptionFadeInTime);
            setup.kind = SliderKind::Seconds;
            setup.value = working_.pirFadeInTime / kTenths;
            setup.range = EditorLimits::kPirFadeInSeconds;
            break;
        case PirButton::Delay:
            setup.caption = app::StringTable::Load(app::ids::kCaptionDimDownDelay);
            setup.kind = SliderKind::Seconds;
            setup.value = working_.pirDelayTime / kTenths;
            setup.range = EditorLimits::kPirDelaySeconds;
            break;
        case PirButton::FadeOut:
            setup.caption = app::StringTable::Load(app::ids::kCaptionFadeOutTime);
            setup.kind = SliderKind::Seconds;
            setup.value = working_.pirFadeOutTime / kTenths;
            setup.range = EditorLimits::kPirFadeOutSeconds;
            break;
    }
    return setup;
}

void ConfigEditorDialog::SetPirValue(PirButton button, int value) {
    // Only the slider's range is applied here, not the on/dim bounds, so a caller passing a value
    // straight in can still cross them; 45 for OnLevel is stored as 450.
    const uint16_t tenths = FromSlider(PirSlider(button).range.Clamp(value));
    switch (button) {
        case PirButton::OnLevel:
            working_.pirOnLevel = tenths;
            break;
        case PirButton::DimLevel:
            // Choosing a dim level through the dialog turns the "Off" state off, so the button
            // shows the percent again.
            working_.pirOffAllowed = 0;
            working_.pirDimLevel = tenths;
            break;
        case PirButton::FadeIn:
            working_.pirFadeInTime = tenths;
            break;
        case PirButton::Delay:
            working_.pirDelayTime = tenths;
            break;
        case PirButton::FadeOut:
            working_.pirFadeOutTime = tenths;
            break;
    }
}

bool ConfigEditorDialog::EditPir(PirButton button, Dialogs& dialogs) {
    // View only refuses before any dialog opens; a cancelled dialog also leaves the working copy
    // unchanged.
    if (ViewOnly()) {
        return false;
    }
    SliderDialog slider(PirSlider(button));
    if (!dialogs.AskSliderValue(slider)) {
        return false;
    }
    SetPirValue(button, slider.Value());
    return true;
}

ValueRange ConfigEditorDialog::DlsFollowerRange() const {
    // The DLS ranges depend on the luminaire's major version, so the same stored lux value can
    // give different positions.
    return EditorLimits::DlsFollowerLux(options_.versionMajor);
}

ValueRange ConfigEditorDialog::DlsOnThresholdRange() const {
    return EditorLimits::DlsOnThresholdLux(options_.versionMajor);
}

int ConfigEditorDialog::FixPosition() const {
    // Stored tenths become a percent position, clamped so an out-of-range stored level still lands
    // on the slider.
    return FixRange().Clamp(working_.fixLevel / kTenths);
}

int ConfigEditorDialog::DlsFollowerPosition() const {
    // DLS values are stored in lux, so unlike FIX they are clamped without conversion.
    return DlsFollowerRange().Clamp(working_.dlsFollowerLevel);
}

int ConfigEditorDialog::DlsOnThresholdPosition() const {
    return DlsOnThresholdRange().Clamp(working_.dlsOnThreshold);
}

void ConfigEditorDialog::MoveFix(int position) {
    working_.fixLevel = FromSlider(FixRange().Clamp(position));
}

void ConfigEditorDialog::MoveDlsFollower(int position) {
    working_.dlsFollowerLevel = static_cast<uint16_t>(DlsFollowerRange().Clamp(position));
}

void ConfigEditorDialog::MoveDlsOnThreshold(int position) {
    working_.dlsOnThreshold = static_cast<uint16_t>(DlsOnThresholdRange().Clamp(position));
}

std::string ConfigEditorDialog::FixText() const {
    return Unsigned(app::ids::kPercentFormat, static_cast<unsigned>(FixPosition()));
}

std::string ConfigEditorDialog::DlsFollowerText() const {
    return Unsigned(app::ids::kLuxFormat, static_cast<unsigned>(DlsFollowerPosition()));
}

std::string ConfigEditorDialog::DlsOnThresholdText() const {
    return Unsigned(app::ids::kLuxFormat, static_cast<unsigned>(DlsOnThresholdPosition()));
}

bool ConfigEditorDialog::SchedulerEditable() const {
    return !ViewOnly() && SelectedWorkMode() == wm::kScheduler;
}

bool ConfigEditorDialog::CollectSettings(bool nameCheck, const std::string& title,
                                         app::MessageBoxService& boxes) {
    // Date and work mode are written before the name check, so a refused title still leaves them
    // changed in the working copy.
    working_.date = platform::DateTime::Now();
    working_.workMode = SelectedWorkMode();
    // The two DLS values are what their sliders show: a value read from
    // elsewhere that the luminaire's range doesn't hold (a version-3
    // luminaire takes at most 140 lx) would be refused by the luminaire.
    working_.dlsOnThreshold = static_cast<uint16_t>(DlsOnThresholdPosition());
    working_.dlsFollowerLevel = static_cast<uint16_t>(DlsFollowerPosition());
    // Runs after the two DLS values are settled, with the luminaire's version.
    EditorLimits::FixUneditedValues(working_, options_.versionMajor);
    if (!nameCheck) {
        return true;
    }
    // On refusal the name stays as it was and false tells the caller to keep the dialog open.
    if (!config::CheckNewName(library_, title, options_.previousName, boxes, owner_)) {
        return false;
    }
    working_.name = title;
    return true;
}

bool ConfigEditorDialog::Ok(const std::string& title, app::MessageBoxService& boxes) {
    if (ViewOnly()) {
        return false;
    }
    if (!options_.setupMode) {
        return CollectSettings(true, title, boxes);
    }
    (void)CollectSettings(false, title, boxes);
    // Uploading needs a compatibility level above 2; otherwise the error box is shown and the
    // dialog stays open.
    if (options_.compatibilityLevel > 2) {
        return true;
    }
    boxes.ShowId(owner_, app::ids::kVersionIncompatible, app::MessageIcon::Error);
    return false;
}

bool ConfigEditorDialog::SavePreset(const std::string& title, app::MessageBoxService& boxes) {
    // The name check runs here, so a preset needs a title the library accepts, and working_ takes
    // that name too.
    if (!options_.setupMode || !CollectSettings(true, title, boxes)) {
        return false;
    }
    // The preset is a separate copy, so the working configuration keeps the luminaire's own dim
    // threshold.
    auto preset = std::make_unique<config::CLuminaireConfig>(working_);
    preset->dlsDimThreshold =
        EditorLimits::DlsDimThreshold(preset->dlsOnThreshold, EditorLimits::kDefaultVersionMajor);
    preset->name = title;
    library_.InsertFront(std::move(preset));
    // The preset stays in the library either way; a failed save has told the
    // user already and must not be followed by a success message.
    if (!config::SaveConfigLibrary(library_, boxes, owner_)) {
        return false;
    }
    boxes.ShowId(owner_, app::ids::kConfigSaved, app::MessageIcon::Information);
    return true;
}

PreviewEnd ConfigEditorDialog::PirPreview(ProgressWindows& windows, PreviewDisplay& display,
                                          app::MessageBoxService& boxes) {
    // Without set-up mode or a luminaire registry no preview is attempted.
    if (!options_.setupMode || options_.registry == nullptr) {
        return PreviewEnd::Failed;
    }
    // The unsaved working copy is what the luminaire previews, so current edits show before OK.
    return RunPirPreview(*options_.registry, options_.luminaireIndex, working_, windows, display,
                         boxes, owner_);
}

PreviewEnd ConfigEditorDialog::FixPreview(ProgressWindows& windows, PreviewDisplay& display,
                                          app::MessageBoxService& boxes) {
    if (!options_.setupMode || options_.registry == nullptr) {
        return PreviewEnd::Failed;
    }
    return RunFixPreview(*options_.registry, options_.luminaireIndex, working_, windows, display,
                         boxes, owner_);
}

}  // namespace ops
