/*
 * Shows one PIR sensor's maximal value in a fixed-size window with Reset and Close buttons, all
 * driven by a borrowed ops::PirSensorDialog. A timer calls Tick every kTickMs and rewrites the
 * label only when Tick returns true. Reset asks the dialog to reset and redraws the label at once.
 * Show runs the window modally, so the dialog object passed in must outlive that call.
 */
#include "ui/dialogs/CDlgPIRSensor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ops/dialogs/PirSensorDialog.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgPIRSensor::CDlgPIRSensor(QWidget* parent, ops::PirSensorDialog& dialog)
    : QDialog(parent), dialog_(dialog), value_(new QLabel(ToQ(dialog.ValueText()), this)) {
    setObjectName(QStringLiteral("CDlgPIRSensor"));
    setWindowTitle(UiText(app::ids::kPirSensorTitle));
    value_->setObjectName(QStringLiteral("value"));
    value_->setMinimumWidth(80);
    auto* reset = new QPushButton(UiText(app::ids::kButtonReset), this);
    reset->setObjectName(QStringLiteral("reset"));
    auto* close = new QPushButton(UiText(app::ids::kButtonClose), this);
    // Making Close the default button lets Enter close the window.
    close->setDefault(true);
    connect(reset, &QPushButton::clicked, this, [this] {
        dialog_.Reset();
        value_->setText(ToQ(dialog_.ValueText()));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* form = new QFormLayout;
    form->addRow(UiText(app::ids::kLabelPirMaximum), value_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The window keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The timer is a child of the window, so it stops and is deleted together with the window.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (dialog_.Tick()) {
            value_->setText(ToQ(dialog_.ValueText()));
        }
    });
    timer->start(ops::PirSensorDialog::kTickMs);
}

void CDlgPIRSensor::Show(QWidget* parent, ops::PirSensorDialog& dialog) {
    CDlgPIRSensor window(parent, dialog);
    window.exec();
}

}  // namespace ui
