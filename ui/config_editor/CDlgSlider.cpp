/*
 * Shows one slider bound to an ops::SliderDialog, next to a text showing its value. The
 * constructor takes the caption and range from ButtonSetup, then calls Moved with the dialog
 * half's value. Each slider move goes through dialog_.Move, and the slider is set back to whatever
 * value the dialog half keeps. OK closes only when Accept returns true; Cancel always rejects. Ask
 * runs the window modally, optionally at a fixed screen position.
 */
#include "ui/config_editor/CDlgSlider.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ops/config_editor/SliderDialog.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

constexpr int kSliderWidth = 195;  // 130 dialog units
constexpr int kValueWidth = 120;   // "20 min : 30 sec"

}  // namespace

CDlgSlider::CDlgSlider(QWidget* parent, app::MessageBoxService& boxes, ops::SliderDialog& dialog,
                       std::optional<QPoint> topLeft)
    : QDialog(parent),
      boxes_(boxes),
      dialog_(dialog),
      topLeft_(topLeft),
      slider_(new QSlider(Qt::Horizontal, this)),
      value_(new QLabel(this)) {
    setObjectName(QStringLiteral("CDlgSlider"));
    setWindowTitle(ToQ(dialog_.ButtonSetup().caption));
    slider_->setObjectName(QStringLiteral("slider"));
    slider_->setFixedWidth(kSliderWidth);
    slider_->setRange(dialog_.ButtonSetup().range.min, dialog_.ButtonSetup().range.max);
    value_->setObjectName(QStringLiteral("valueText"));
    value_->setMinimumWidth(kValueWidth);
    // Sets the position, the steps and the text before the connect, so the window opens in step
    // with the dialog half.
    Moved(dialog_.Value());
    connect(slider_, &QSlider::valueChanged, this, &CDlgSlider::Moved);

    auto* row = new QHBoxLayout;
    row->addWidget(slider_);
    row->addWidget(value_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(UiText(app::ids::kButtonOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(UiText(app::ids::kButtonCancel));
    // A refused Accept leaves the window open for another try.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (dialog_.Accept(boxes_, QtMessageBoxes::Owner(this))) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    slider_->setFocus();
}

// The slider sits on the dialog half's value: a time rounds down to its
// step, and the arrows and page keys move by that step.
void CDlgSlider::Moved(int position) {
    // Move can change the position, for example by rounding a time down to its step, so the slider
    // is set back from Value.
    dialog_.Move(position);
    // Stops setValue from emitting valueChanged again and re-entering Moved.
    const QSignalBlocker blocker(slider_);
    slider_->setValue(dialog_.Value());
    // The steps are read again after each move because they can differ with the value.
    slider_->setSingleStep(dialog_.LineStep());
    slider_->setPageStep(dialog_.PageStep());
    value_->setText(ToQ(dialog_.ValueText()));
}

void CDlgSlider::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Moved after the base showEvent so the given corner replaces the default placement.
    if (topLeft_) {
        move(*topLeft_);
    }
}

bool CDlgSlider::Ask(QWidget* parent, app::MessageBoxService& boxes, ops::SliderDialog& dialog,
                     std::optional<QPoint> topLeft) {
    CDlgSlider window(parent, boxes, dialog, topLeft);
    return window.exec() == QDialog::Accepted;
}

}  // namespace ui
