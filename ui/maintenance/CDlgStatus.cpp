/*
 * Builds the full status face in three form areas: header rows (firmware, name, description), a
 * left column of dates, mode times and counters, and a right column of per-level work times beside
 * the chart. It fills them once from OpenFull and LiveChart. A QTimer then calls Refresh every
 * kRefreshMs, which reapplies dialog_.Refresh()'s texts and the live chart bands. Rows must be
 * added before any Set, because StatusFieldView ignores texts for fields that have no row.
 */
#include "ui/maintenance/CDlgStatus.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ops/status/StatusDialog.h"
#include "ui/maintenance/CCtrlWorkTimeChart.h"
#include "ui/ports/UiText.h"

namespace ui {

using ops::StatusField;

CDlgStatus::CDlgStatus(QWidget* parent, ops::StatusDialog& dialog)
    : QDialog(parent),
      dialog_(dialog),
      fields_(this),
      chart_(new CCtrlWorkTimeChart(this)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("CDlgStatus"));
    setWindowTitle(UiText(app::ids::kButtonLuminaireStatus));

    auto* header = new QFormLayout;
    for (StatusField field :
         {StatusField::FirmwareVersion, StatusField::Name, StatusField::Description}) {
        fields_.AddRow(header, field);
    }
    auto* left = new QFormLayout;
    for (StatusField field :
         {StatusField::WorkMode, StatusField::InstallationDate, StatusField::LastChangeDate,
          StatusField::SlaveLuminaires, StatusField::TotalWorkTime, StatusField::TimeInPir,
          StatusField::TimeInDls, StatusField::TimeInFix, StatusField::PirActivations,
          StatusField::DlsActivations, StatusField::TotalEnergy}) {
        fields_.AddRow(left, field);
    }
    auto* right = new QFormLayout;
    // Walks the enum range WorkTimeOff..WorkTimeFull, which holds eleven levels: off, dim 10 to
    // 90, full.
    for (int f = static_cast<int>(StatusField::WorkTimeOff);
         f <= static_cast<int>(StatusField::WorkTimeFull); ++f) {
        fields_.AddRow(right, static_cast<StatusField>(f));
    }
    // Description() is non-null only after the Description row was added in the header loop above,
    // so this must come after that loop.
    fields_.Description()->setVerticalScrollBarPolicy(
        dialog_.DescriptionScrolls() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    auto* back = new QPushButton(UiText(app::ids::kButtonBack), this);
    back->setObjectName(QStringLiteral("back"));
    back->setDefault(true);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(18);
    columns->addLayout(right);
    columns->addSpacing(10);
    columns->addWidget(chart_, 1, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(line);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The first fill happens before the timer starts, so the dialog opens with values rather than
    // blanks.
    fields_.Set(dialog_.OpenFull());
    chart_->SetBands(dialog_.LiveChart());
    connect(timer_, &QTimer::timeout, this, &CDlgStatus::Refresh);
    // The timer is a child of the dialog, so it stops and is destroyed with the dialog when the
    // modal run ends.
    timer_->start(ops::StatusDialog::kRefreshMs);
}

// Each tick applies only the texts that dialog_.Refresh() returns; fields missing from that list
// keep their last text.
void CDlgStatus::Refresh() {
    fields_.Set(dialog_.Refresh());
    chart_->SetBands(dialog_.LiveChart());
}

}  // namespace ui
