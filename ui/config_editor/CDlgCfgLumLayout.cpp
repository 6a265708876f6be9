// The editor's controls: made, connected to the editor's half, and placed.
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

// Minimum widths keep the sliders usable and leave room for the longest value text.
constexpr int kSliderWidth = 170;
constexpr int kValueTextWidth = 50;
// The editor's FixDisplay AdvanceBar deltas add up within this 0..1000 range.
constexpr int kFixBarRange = 1000;  // thousandths of the preview

// The range is set before the value, so the position is not clamped to QSlider's default range of
// 0..99. The page step is shared by all three sliders.
QSlider* MakeSlider(QWidget* parent, const char* name, const ops::ValueRange& range, int position) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(range.min, range.max);
    slider->setPageStep(ops::ConfigEditorDialog::kSliderPageStep);
    slider->setValue(position);
    slider->setMinimumWidth(kSliderWidth);
    return slider;
}

QLabel* MakeValueText(QWidget* parent, const std::string& text) {
    auto* label = new QLabel(ToQ(text), parent);
    label->setMinimumWidth(kValueTextWidth);
    return label;
}

}  // namespace

void CDlgCfgLum::BuildLayout() {
    modeLabel_ = new QLabel(ToQ(editor_.WorkModeLabel()), this);
    workMode_ = new QComboBox(this);
    workMode_->setObjectName(QStringLiteral("workMode"));
    // Each choice's code is stored as item data, and the one matching the editor's selection
    // becomes current. The connect comes after the fill, so the index changes during filling do
    // not call ChooseWorkMode before the groups exist.
    for (const auto& choice : editor_.WorkModeChoices()) {
        workMode_->addItem(ToQ(choice.text), choice.code);
        if (choice.code == editor_.SelectedWorkMode()) {
            workMode_->setCurrentIndex(workMode_->count() - 1);
        }
    }
    connect(workMode_, &QComboBox::currentIndexChanged, this, &CDlgCfgLum::ChooseWorkMode);

    pir_ = new PirGroup(this);
    // The lambda turns the button enum into the int that EditPirValue takes and casts back.
    connect(pir_, &PirGroup::ValueButtonClicked, this,
            [this](ops::PirButton button) { EditPirValue(static_cast<int>(button)); });
    connect(pir_->PreviewButton(), &QPushButton::clicked, this, &CDlgCfgLum::PirPreview);

    dls_ = new QGroupBox(UiText(app::ids::kGroupDlsSettings), this);
    dls_->setObjectName(QStringLiteral("dlsGroup"));
    dlsSlider_ =
        MakeSlider(dls_, "dlsSlider", editor_.DlsFollowerRange(), editor_.DlsFollowerPosition());
    dlsText_ = MakeValueText(dls_, editor_.DlsFollowerText());
    // Each slider handler follows the same steps: move the editor, reread the value text from the
    // editor so it shows the editor's wording, then replot.
    connect(dlsSlider_, &QSlider::valueChanged, this, [this](int position) {
        editor_.MoveDlsFollower(position);
        dlsText_->setText(ToQ(editor_.DlsFollowerText()));
        UpdatePlot();
    });

    dlsPir_ = new QGroupBox(UiText(app::ids::kGroupDlsPirSettings), this);
    dlsPir_->setObjectName(QStringLiteral("dlsPirGroup"));
    dlsPirSlider_ = MakeSlider(dlsPir_, "dlsPirSlider", editor_.DlsOnThresholdRange(),
                               editor_.DlsOnThresholdPosition());
    dlsPirText_ = MakeValueText(dlsPir_, editor_.DlsOnThresholdText());
    connect(dlsPirSlider_, &QSlider::valueChanged, this, [this](int position) {
        editor_.MoveDlsOnThreshold(position);
        dlsPirText_->setText(ToQ(editor_.DlsOnThresholdText()));
        UpdatePlot();
    });

    fix_ = new QGroupBox(UiText(app::ids::kGroupFixSettings), this);
    fix_->setObjectName(QStringLiteral("fixGroup"));
    fixSlider_ = MakeSlider(fix_, "fixSlider", editor_.FixRange(), editor_.FixPosition());
    fixText_ = MakeValueText(fix_, editor_.FixText());
    connect(fixSlider_, &QSlider::valueChanged, this, [this](int position) {
        editor_.MoveFix(position);
        fixText_->setText(ToQ(editor_.FixText()));
        UpdatePlot();
    });
    // The preview button and progress bar share one row; FixDisplay shows one of them at a time.
    fixPreview_ = new QPushButton(UiText(app::ids::kButtonPreview), fix_);
    fixPreview_->setObjectName(QStringLiteral("fixPreview"));
    connect(fixPreview_, &QPushButton::clicked, this, &CDlgCfgLum::FixPreview);
    fixProgress_ = new QProgressBar(fix_);
    fixProgress_->setObjectName(QStringLiteral("fixProgress"));
    fixProgress_->setRange(0, kFixBarRange);
    fixProgress_->setValue(0);
    fixProgress_->setTextVisible(false);
    // The previews and the save button are shown only when the editor reports ShowsPreviews; the
    // bar stays hidden until a preview begins.
    fixPreview_->setVisible(editor_.ShowsPreviews());
    pir_->PreviewButton()->setVisible(editor_.ShowsPreviews());
    fixProgress_->hide();

    // Uses *dialogs_, which the constructor made before calling BuildLayout.
    scheduler_ = new SchedulerGroup(this, editor_.Scheduler(), *dialogs_, boxes_,
                                    QtMessageBoxes::Owner(this));
    connect(scheduler_, &SchedulerGroup::Changed, this, &CDlgCfgLum::UpdatePlot);

    plotGroup_ = new QGroupBox(UiText(app::ids::kGroupDayPlot), this);
    plotGroup_->setObjectName(QStringLiteral("plotGroup"));
    // The group title starts as the day plot; UpdatePlot switches it to the week title in
    // scheduler mode.
    plot_ = new DayPlot(plotGroup_);

    titleGroup_ = new QGroupBox(ToQ(editor_.TitleGroupText()), this);
    titleGroup_->setObjectName(QStringLiteral("titleGroup"));
    title_ = new QLineEdit(ToQ(editor_.InitialTitleText()), titleGroup_);
    title_->setObjectName(QStringLiteral("title"));
    saveConfig_ = new QPushButton(UiText(app::ids::kButtonSaveConfiguration), titleGroup_);
    saveConfig_->setObjectName(QStringLiteral("saveConfiguration"));
    saveConfig_->setVisible(editor_.ShowsPreviews());
    connect(saveConfig_, &QPushButton::clicked, this, &CDlgCfgLum::SavePreset);

    ok_ = new QPushButton(ToQ(editor_.OkText()), this);
    ok_->setObjectName(QStringLiteral("ok"));
    // OK is the default button here; ApplyViewOnly later moves the default to Close.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CDlgCfgLum::Ok);
    close_ = new QPushButton(UiText(app::ids::kButtonClose), this);
    close_->setObjectName(QStringLiteral("close"));
    // Close is shown only by ApplyViewOnly, where it replaces OK and Cancel.
    close_->hide();
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    cancel_ = new QPushButton(UiText(app::ids::kButtonCancel), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Layout: the work mode on top; PIR, the slider groups and the scheduler
    // side by side; the day plot, the title and the buttons under them.
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(modeLabel_);
    modeRow->addWidget(workMode_);
    modeRow->addStretch();

    // Stretch 1 gives spare width to the slider; the value text keeps its minimum width.
    auto sliderRow = [](QSlider* slider, QLabel* text) {
        auto* row = new QHBoxLayout;
        row->addWidget(slider, 1);
        row->addWidget(text);
        return row;
    };
    (new QVBoxLayout(dls_))->addLayout(sliderRow(dlsSlider_, dlsText_));
    (new QVBoxLayout(dlsPir_))->addLayout(sliderRow(dlsPirSlider_, dlsPirText_));
    auto* fixLayout = new QVBoxLayout(fix_);
    fixLayout->addLayout(sliderRow(fixSlider_, fixText_));
    auto* fixPreviewRow = new QHBoxLayout;
    fixPreviewRow->addWidget(fixPreview_);
    fixPreviewRow->addWidget(fixProgress_, 1);
    fixPreviewRow->addStretch();
    fixLayout->addLayout(fixPreviewRow);

    auto* sliders = new QVBoxLayout;
    sliders->addWidget(dls_);
    sliders->addWidget(dlsPir_);
    sliders->addWidget(fix_);
    sliders->addStretch();

    auto* groups = new QHBoxLayout;
    groups->addWidget(pir_);
    groups->addLayout(sliders);
    // The scheduler takes the spare width of the middle row, and the PIR group and sliders keep
    // their natural size.
    groups->addWidget(scheduler_, 1);

    (new QVBoxLayout(plotGroup_))->addWidget(plot_);
    auto* titleLayout = new QHBoxLayout(titleGroup_);
    titleLayout->addWidget(title_, 1);
    titleLayout->addWidget(saveConfig_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(close_);
    buttons->addWidget(cancel_);
    auto* right = new QVBoxLayout;
    right->addWidget(titleGroup_);
    right->addStretch();
    right->addLayout(buttons);
    auto* bottom = new QHBoxLayout;
    // The plot gets three parts of the bottom row's width, and the title and buttons get two.
    bottom->addWidget(plotGroup_, 3);
    bottom->addLayout(right, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modeRow);
    layout->addLayout(groups);
    layout->addLayout(bottom);

    // Tab order: top to bottom, left to right, as the groups read.
    QWidget* order[] = {workMode_,
                        pir_->Button(ops::PirButton::OnLevel),
                        pir_->Button(ops::PirButton::DimLevel),
                        pir_->Button(ops::PirButton::FadeIn),
                        pir_->Button(ops::PirButton::Delay),
                        pir_->Button(ops::PirButton::FadeOut),
                        pir_->PreviewButton(),
                        dlsSlider_,
                        dlsPirSlider_,
                        fixSlider_,
                        fixPreview_,
                        &scheduler_->DayChoice(),
                        static_cast<QWidget*>(&scheduler_->Entries()),
                        title_,
                        saveConfig_,
                        ok_,
                        close_,
                        cancel_};
    // Starting at 1 chains each widget to its predecessor: the 18 entries give 17 setTabOrder
    // calls.
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

}  // namespace ui
