/*
 * Runs the configuration editor dialog as a thin Qt face over ops::ConfigEditorDialog, which holds
 * the working configuration and decides which settings groups are shown and enabled. The
 * constructor builds the controls, shows the PIR values, greys the editing controls for view-only
 * use, applies the work-mode layout and draws the first plot. Each later change (work mode, PIR
 * value, slider, scheduler) ends in UpdatePlot, so the plot follows the working copy. The two
 * display classes let the editor's preview flow swap a button for a stage strip or progress bar
 * and back. When the editor refuses, Ok and SavePreset return focus to the title.
 */
#include "ui/config_editor/CDlgCfgLum.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "config/CLuminaireConfig.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "ops/config_editor/DayProfile.h"
#include "ops/config_editor/PreviewFlow.h"
#include "ui/config_editor/CCtrlPreviewPIR.h"
#include "ui/config_editor/DayPlot.h"
#include "ui/config_editor/PirGroup.h"
#include "ui/config_editor/SchedulerGroup.h"
#include "ui/luminaires/CCtrlListEx.h"
#include "ui/ports/QtDialogs.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/QtProgressWindows.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

// A settings group the work mode does not use keeps its place, its title and
// its controls, greyed: nothing moves when the mode changes, and no frame
// stands there without a name.
void SetGroup(QGroupBox* group, const QString& title, bool active) {
    // The title is set on every call because the PIR and DLS titles come from the layout and can
    // change with the work mode.
    group->setTitle(title);
    group->setEnabled(active);
}

}  // namespace

// The PIR preview shows the stage strip instead of its button.
class CDlgCfgLum::PirDisplay final : public ops::PreviewDisplay {
public:
    // Holds a reference only; the object lives on PirPreview's stack for the length of the editor
    // call.
    explicit PirDisplay(PirGroup& group) : group_(group) {}
    void Begin() override { group_.ShowStrip(true); }
    void SetStage(uint8_t stage) override { group_.Strip()->SetStage(stage); }
    void End() override { group_.ShowStrip(false); }

private:
    PirGroup& group_;
};

// The FIX preview shows its bar instead of its button.
class CDlgCfgLum::FixDisplay final : public ops::PreviewDisplay {
public:
    FixDisplay(QPushButton& button, QProgressBar& bar) : button_(button), bar_(bar) {}
    // The bar is reset to 0 before it is shown, so each preview starts empty. AdvanceBar then adds
    // deltas within the 0..1000 range set when the bar is built.
    void Begin() override {
        button_.hide();
        bar_.setValue(0);
        bar_.show();
    }
    void AdvanceBar(int delta) override { bar_.setValue(bar_.value() + delta); }
    void End() override {
        bar_.hide();
        button_.show();
    }

private:
    QPushButton& button_;
    QProgressBar& bar_;
};

// dialogs_ and windows_ are built in the initialiser list, before BuildLayout runs, because
// BuildLayout hands *dialogs_ to the SchedulerGroup.
CDlgCfgLum::CDlgCfgLum(QWidget* parent, app::MessageBoxService& boxes,
                       ops::ConfigEditorDialog& editor)
    : QDialog(parent),
      boxes_(boxes),
      editor_(editor),
      dialogs_(std::make_unique<QtDialogs>(this, boxes)),
      windows_(std::make_unique<QtProgressWindows>(this)) {
    setObjectName(QStringLiteral("CDlgCfgLum"));
    setWindowTitle(ToQ(editor_.WindowTitle()));
    editor_.SetOwner(QtMessageBoxes::Owner(this));
    BuildLayout();
    // These steps follow BuildLayout because they need its widgets. ApplyLayout comes after
    // ApplyViewOnly, and the plot is drawn last, once the groups and their state are settled.
    pir_->ShowValues(editor_);
    if (editor_.ViewOnly()) {
        ApplyViewOnly();
    }
    ApplyLayout();
    UpdatePlot();
}

CDlgCfgLum::~CDlgCfgLum() = default;

QGroupBox* CDlgCfgLum::GroupBox(Group group) const {
    switch (group) {
        case Group::Pir:
            return pir_;
        case Group::Dls:
            return dls_;
        case Group::DlsPir:
            return dlsPir_;
        case Group::Fix:
            return fix_;
        case Group::Scheduler:
            return scheduler_;
    }
    // Reached only for a value outside the five enumerators.
    return nullptr;
}

bool CDlgCfgLum::GroupActive(const QGroupBox* group) {
    return group->isEnabled();
}

void CDlgCfgLum::ChooseWorkMode(int item) {
    // A QComboBox reports index -1 when it has no current item; there is no mode to select then.
    if (item < 0) {
        return;
    }
    // The item data holds the work-mode code stored in BuildLayout, so the index is not mistaken
    // for the code.
    editor_.SelectWorkMode(static_cast<uint8_t>(workMode_->itemData(item).toInt()));
    ApplyLayout();
    UpdatePlot();
}

void CDlgCfgLum::ApplyLayout() {
    const ops::EditorLayout layout = editor_.Layout();
    SetGroup(pir_, UiText(layout.pirTitleId), layout.pir.shown);
    // Indices 0..kButtons-1 are cast straight to ops::PirButton, one per value button.
    for (int b = 0; b < PirGroup::kButtons; ++b) {
        pir_->Button(static_cast<ops::PirButton>(b))->setEnabled(layout.pir.enabled);
    }
    pir_->PreviewButton()->setEnabled(layout.pir.enabled);

    SetGroup(dls_, UiText(layout.dlsTitleId), layout.dls.shown);
    dlsSlider_->setEnabled(layout.dls.enabled);
    dlsText_->setEnabled(layout.dls.enabled);

    SetGroup(dlsPir_, UiText(app::ids::kGroupDlsPirSettings), layout.dlsPir.shown);
    dlsPirSlider_->setEnabled(layout.dlsPir.enabled);
    dlsPirText_->setEnabled(layout.dlsPir.enabled);

    SetGroup(fix_, UiText(app::ids::kGroupFixSettings), layout.fix.shown);
    fixSlider_->setEnabled(layout.fix.enabled);
    fixText_->setEnabled(layout.fix.enabled);
    fixPreview_->setEnabled(layout.fix.enabled);

    // A view-only editor still lets the user browse the days.
    SetGroup(scheduler_, UiText(app::ids::kGroupScheduler),
             layout.scheduler.shown || editor_.ViewOnly());
    // Editability comes from the editor. The controls stay enabled in view-only use, so the days
    // can still be browsed even when the mode does not use the scheduler.
    scheduler_->SetControls(editor_.SchedulerEditable(),
                            editor_.ViewOnly() || layout.scheduler.enabled);
}

void CDlgCfgLum::ApplyViewOnly() {
    title_->setEnabled(false);
    workMode_->setEnabled(false);
    saveConfig_->setEnabled(false);
    ok_->hide();
    cancel_->hide();
    close_->show();
    ok_->setDefault(false);
    close_->setDefault(true);
    close_->setFocus();
}

void CDlgCfgLum::EditPirValue(int button) {
    const auto which = static_cast<ops::PirButton>(button);
    // The value dialog opens over the button it sets.
    dialogs_->PlaceNextSlider(pir_->Button(which)->mapToGlobal(QPoint(0, 0)));
    if (editor_.EditPir(which, *dialogs_)) {
        pir_->ShowValues(editor_);
        UpdatePlot();
    }
}

void CDlgCfgLum::UpdatePlot() {
    // The plot shows the choice as it stands, before OK collects it.
    config::CLuminaireConfig shown = editor_.Result();
    shown.workMode = editor_.SelectedWorkMode();
    // Any mode other than the scheduler plots day 0 alone and clears the week strip.
    if (shown.workMode != config::work_mode::kScheduler) {
        plotGroup_->setTitle(UiText(app::ids::kGroupDayPlot));
        plot_->SetDay(ops::DayProfiles::Day(shown, 0));
        plot_->ClearWeek();
        return;
    }
    const int day = editor_.Scheduler().Day();
    // The day name is read from the day combo at the scheduler's day index, so the plot title
    // matches what the combo shows.
    const std::string dayName = scheduler_->DayChoice().itemText(day).toStdString();
    plotGroup_->setTitle(ToQ(app::FormatMessageId(app::ids::kGroupWeekPlot, {dayName})));
    plot_->SetDay(ops::DayProfiles::Day(shown, day));
    plot_->SetWeek(ops::DayProfiles::Week(shown), day);
}

void CDlgCfgLum::RefuseTitle() {
    title_->selectAll();
    title_->setFocus();
}

void CDlgCfgLum::Ok() {
    // accept() happens only when the editor agrees. The title text is passed on every call,
    // whatever the use.
    if (editor_.Ok(FromQ(title_->text()), boxes_)) {
        accept();
        return;
    }
    // Library editing refuses only a name; set-up only an old luminaire.
    if (!editor_.SetupMode()) {
        // In set-up use a refusal is about the luminaire, not the name, so the title is left as it
        // is.
        RefuseTitle();
    }
}

void CDlgCfgLum::SavePreset() {
    if (!editor_.SavePreset(FromQ(title_->text()), boxes_)) {
        RefuseTitle();
    }
}

void CDlgCfgLum::PirPreview() {
    // The display is on the stack, so the editor must not keep it past the return of PirPreview.
    PirDisplay display(*pir_);
    // The wait window explains the strip: it must not hide it.
    windows_->KeepNextClearOf(pir_);
    (void)editor_.PirPreview(*windows_, display, boxes_);
}

void CDlgCfgLum::FixPreview() {
    FixDisplay display(*fixPreview_, *fixProgress_);
    // The wait window explains the bar: it must not hide it.
    windows_->KeepNextClearOf(fix_);
    (void)editor_.FixPreview(*windows_, display, boxes_);
}

bool CDlgCfgLum::Edit(QWidget* parent, app::MessageBoxService& boxes,
                      ops::ConfigEditorDialog& editor) {
    // The dialog is modal and on the stack; only the accept() in Ok makes this return true.
    CDlgCfgLum window(parent, boxes, editor);
    return window.exec() == QDialog::Accepted;
}

}  // namespace ui
