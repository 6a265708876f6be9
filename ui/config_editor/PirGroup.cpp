/*
 * Lays out the PIR settings on one fixed-size canvas. The picture sits at the origin, and the five
 * value buttons sit at places derived from the picture's constants. Under them, the preview strip
 * and the Preview button share one row. A value button click emits ValueButtonClicked with its
 * ops::PirButton. ShowValues fills the button texts from the editor, and ShowStrip swaps the strip
 * and the button.
 */
#include "ui/config_editor/PirGroup.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ui/config_editor/CCtrlPreviewPIR.h"
#include "ui/config_editor/PirProfilePicture.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

using Picture = PirProfilePicture;

struct Placement {
    ops::PirButton button;
    const char* name;
    QPoint at;  // top-left on the picture
};

constexpr QSize kButtonSize(45, 34);
// kFallEnd + 5 = 174, so the 45-pixel level buttons end at 219, past the picture's 218 width; the
// canvas is kWidth + 2 = 220 wide to hold them.
constexpr int kRight = Picture::kFallEnd + 5;  // right of the falling ramp
// Levels sit on their lines; times under the part of the cycle they time.
const std::array<Placement, PirGroup::kButtons> kPlacements = {{
    {ops::PirButton::OnLevel, "pirOnLevel", {kRight, Picture::kHighY - kButtonSize.height() / 2}},
    {ops::PirButton::DimLevel, "pirDimLevel", {kRight, Picture::kLowY - kButtonSize.height() / 2}},
    {ops::PirButton::FadeIn, "pirFadeIn", {Picture::kRiseStart, Picture::kHeight - 34}},
    {ops::PirButton::Delay, "pirDelay", {Picture::kRiseEnd + 2, Picture::kHeight - 34}},
    {ops::PirButton::FadeOut, "pirFadeOut", {Picture::kFallStart + 3, Picture::kHeight - 34}},
}};

constexpr int kStripGap = 8;

// Every button other than the two levels shows a time.
bool IsTime(ops::PirButton button) {
    return button != ops::PirButton::OnLevel && button != ops::PirButton::DimLevel;
}

}  // namespace

PirGroup::PirGroup(QWidget* parent)
    : QGroupBox(UiText(app::ids::kGroupPirSettings), parent),
      picture_(nullptr),
      preview_(nullptr),
      strip_(nullptr) {
    setObjectName(QStringLiteral("pirGroup"));
    // The picture and the buttons on it keep fixed places.
    auto* canvas = new QWidget(this);
    picture_ = new PirProfilePicture(canvas);
    picture_->move(0, 0);
    for (const Placement& p : kPlacements) {
        auto* button = new QPushButton(canvas);
        button->setObjectName(QString::fromLatin1(p.name));
        button->setGeometry(QRect(p.at, kButtonSize));
        // buttons_ is indexed by the enum value; at() throws for a value at or above kButtons.
        buttons_.at(static_cast<size_t>(p.button)) = button;
        // A copy, so the lambda holds this button's enum value.
        const ops::PirButton which = p.button;
        connect(button, &QPushButton::clicked, this,
                [this, which] { emit ValueButtonClicked(which); });
    }
    // The strip row starts at 195 + 8 = 203.
    const int row = Picture::kHeight + kStripGap;
    strip_ = new CCtrlPreviewPIR(canvas);
    strip_->move(0, row);
    strip_->hide();
    preview_ = new QPushButton(UiText(app::ids::kButtonPreview), canvas);
    preview_->setObjectName(QStringLiteral("pirPreview"));
    preview_->adjustSize();
    // Centred across the picture and within the strip's height, so swapping the two keeps the row
    // in place.
    preview_->move((Picture::kWidth - preview_->width()) / 2,
                   row + (strip_->height() - preview_->height()) / 2);
    preview_->hide();
    strip_->setToolTip(UiText(app::ids::kPirPreviewStrip));
    // Tall enough for whichever of the strip and the button is taller.
    canvas->setFixedSize(Picture::kWidth + 2,
                         row + std::max(strip_->height(), preview_->height()) + 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The stretch takes any extra height, so the fixed canvas stays at the top.
    layout->addStretch();
}

void PirGroup::ShowValues(const ops::ConfigEditorDialog& editor) {
    // Times read "0:05" over "sec."; levels "100 %".
    const QString unit = UiText(app::ids::kTimeButtonUnit);
    for (const Placement& p : kPlacements) {
        QString text = ToQ(editor.PirButtonText(p.button));
        if (IsTime(p.button)) {
            // The newline puts the unit under the time.
            text += QLatin1Char('\n') + unit;
        }
        Button(p.button)->setText(text);
    }
}

void PirGroup::ShowStrip(bool on) {
    strip_->setVisible(on);
    preview_->setVisible(!on);
}

}  // namespace ui
