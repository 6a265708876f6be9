/*
 * Basic status face: one form of eight rows beside the work-time chart, filled once from
 * BasicTexts and BasicChart. There is no timer, so the values stay as read when the dialog opened.
 * "More" opens CDlgStatus modally on top, over the same ops::StatusDialog, and "Close" accepts.
 * Show builds the dialog and runs it modally, with no result.
 */
#include "ui/maintenance/CDlgStatusBasic.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ops/status/StatusDialog.h"
#include "ui/maintenance/CCtrlWorkTimeChart.h"
#include "ui/maintenance/CDlgStatus.h"
#include "ui/ports/UiText.h"

namespace ui {

using ops::StatusField;

CDlgStatusBasic::CDlgStatusBasic(QWidget* parent, ops::StatusDialog& dialog)
    : QDialog(parent), dialog_(dialog), fields_(this), chart_(new CCtrlWorkTimeChart(this)) {
    setObjectName(QStringLiteral("CDlgStatusBasic"));
    setWindowTitle(UiText(app::ids::kButtonLuminaireStatus));

    auto* form = new QFormLayout;
    for (StatusField field :
         {StatusField::FirmwareVersion, StatusField::Name, StatusField::Description,
          StatusField::WorkMode, StatusField::OperatingHours, StatusField::DriverStatus,
          StatusField::Temperature, StatusField::PowerConsumption}) {
        fields_.AddRow(form, field);
    }
    // Set runs after all rows exist, and the scroll policy after the Description row exists, since
    // both depend on rows from the loop above.
    fields_.Set(dialog_.BasicTexts());
    fields_.Description()->setVerticalScrollBarPolicy(
        dialog_.DescriptionScrolls() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    chart_->SetBands(dialog_.BasicChart());

    auto* more = new QPushButton(UiText(app::ids::kButtonMore), this);
    more->setObjectName(QStringLiteral("more"));
    auto* close = new QPushButton(UiText(app::ids::kButtonClose), this);
    close->setObjectName(QStringLiteral("close"));
    // Close is the default button, so Enter dismisses the dialog.
    close->setDefault(true);
    connect(more, &QPushButton::clicked, this, &CDlgStatusBasic::ShowMore);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addSpacing(8);
    body->addWidget(chart_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(more);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The full dialog is a stack local with this dialog as parent; exec blocks until "Back", and the
// full dialog and its refresh timer are destroyed on return.
void CDlgStatusBasic::ShowMore() {
    CDlgStatus full(this, dialog_);
    full.exec();
}

void CDlgStatusBasic::Show(QWidget* parent, ops::StatusDialog& dialog) {
    CDlgStatusBasic window(parent, dialog);
    window.exec();
}

}  // namespace ui
