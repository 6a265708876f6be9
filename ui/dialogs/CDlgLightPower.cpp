/*
 * A dialog with a horizontal slider for the maximal light power. Its range, tick and page step
 * come from the constants in ops::LightPowerDialog, and a label beside it shows Rules::ValueText
 * of the current position. Ask returns the slider position after OK and nothing after Cancel.
 */
#include "ui/dialogs/CDlgLightPower.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ops/dialogs/LightPowerDialog.h"
#include "ui/ports/UiText.h"

namespace ui {

using Rules = ops::LightPowerDialog;

CDlgLightPower::CDlgLightPower(QWidget* parent, uint8_t percent)
    : QDialog(parent), slider_(new QSlider(Qt::Horizontal, this)), value_(new QLabel(this)) {
    setObjectName(QStringLiteral("CDlgLightPower"));
    setWindowTitle(UiText(app::ids::kLightPowerTitle));
    slider_->setObjectName(QStringLiteral("power"));
    slider_->setRange(Rules::kMinPercent, Rules::kMaxPercent);
    slider_->setTickInterval(Rules::kTickPercent);
    slider_->setTickPosition(QSlider::TicksBelow);
    // The page step equals the tick interval, so Page Up or Page Down moves exactly one tick.
    slider_->setPageStep(Rules::kTickPercent);
    slider_->setMinimumWidth(240);
    value_->setObjectName(QStringLiteral("valueText"));
    value_->setMinimumWidth(60);
    // This hookup is made before setValue, so the label follows the starting value when it changes
    // the slider.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { value_->setText(ToQ(Rules::ValueText(value))); });
    slider_->setValue(Rules::Position(percent));
    // setValue signals only when the position actually changes, so when Rules::Position(percent)
    // equals the clamped starting value, the label would stay empty without this line.
    value_->setText(ToQ(Rules::ValueText(slider_->value())));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(UiText(app::ids::kLabelMaxLightPower), this));
    row->addWidget(slider_);
    row->addWidget(value_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(UiText(app::ids::kButtonOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(UiText(app::ids::kButtonCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The window size is fixed at the layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<uint8_t> CDlgLightPower::Ask(QWidget* parent, uint8_t percent) {
    CDlgLightPower dialog(parent, percent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The slider position is returned as-is; setRange keeps it inside kMinPercent..kMaxPercent.
    return static_cast<uint8_t>(dialog.slider_->value());
}

}  // namespace ui
