/*
 * Runs the addressing dialog: a combo of driver counts, a hidden progress bar and OK/Cancel.
 * PressOk locks the controls, shows the bar and hands the chosen count and a DialogBar over that
 * bar to ops::AddressingDialog::PressOk, which returns only when the procedure ends. The controls
 * then come back and the dialog accepts only on success. running_ is the shared flag that turns a
 * second OK and every reject into no-ops while the procedure runs.
 */
#include "ui/maintenance/CDlgSetAddress.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "dali/AddressingProcedure.h"
#include "ops/maintenance/AddressingDialog.h"
#include "ui/maintenance/DialogBar.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgSetAddress::CDlgSetAddress(QWidget* parent, ops::AddressingDialog& dialog)
    : QDialog(parent),
      dialog_(dialog),
      count_(new QComboBox(this)),
      bar_(new QProgressBar(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("CDlgSetAddress"));
    setWindowTitle(UiText(app::ids::kAddressingTitle));
    auto* hint = new QLabel(UiText(app::ids::kAddressingHint), this);
    count_->setObjectName(QStringLiteral("count"));
    // Each item's text and data are the same number, from 1 to kMostDrivers, so index 0 carries 1;
    // PressOk reads the data, not the index.
    for (int n = 1; n <= ops::AddressingDialog::kMostDrivers; ++n) {
        count_->addItem(QString::number(n), n);
    }
    bar_->setObjectName(QStringLiteral("progress"));
    bar_->setRange(0, dali::AddressingProcedure::kFinished);
    bar_->setTextVisible(false);
    bar_->hide();
    buttons_->button(QDialogButtonBox::Ok)->setText(UiText(app::ids::kButtonOk));
    buttons_->button(QDialogButtonBox::Cancel)->setText(UiText(app::ids::kButtonCancel));
    // OK goes to PressOk, not accept(), so pressing it starts the procedure instead of closing the
    // dialog.
    connect(buttons_, &QDialogButtonBox::accepted, this, &CDlgSetAddress::PressOk);
    connect(buttons_, &QDialogButtonBox::rejected, this, &CDlgSetAddress::reject);

    auto* form = new QFormLayout;
    form->addRow(UiText(app::ids::kLabelNumberOfDrivers), count_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(bar_);
    layout->addWidget(buttons_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDlgSetAddress::PressOk() {
    // The call below gets a progress port that can pump events, so a repeated OK must not start a
    // second run.
    if (running_) {
        return;
    }
    running_ = true;
    count_->setEnabled(false);
    buttons_->setEnabled(false);
    bar_->setValue(0);
    bar_->show();
    // No text sink is given, so texts the procedure reports are dropped by DialogBar::SetText.
    DialogBar progress(bar_);
    const bool succeeded =
        dialog_.PressOk(static_cast<uint8_t>(count_->currentData().toInt()), progress);
    // The controls are restored on both outcomes, so after a failure another count can be chosen
    // and OK pressed again.
    bar_->hide();
    count_->setEnabled(true);
    buttons_->setEnabled(true);
    running_ = false;
    if (succeeded) {
        accept();
    }
}

// Cancel, Escape and the close box all land here; each is ignored while running_ is set.
void CDlgSetAddress::reject() {
    if (!running_) {
        QDialog::reject();
    }
}

// The window lives on the stack for one modal exec; Accepted is reached only through accept(),
// which only a successful PressOk calls.
bool CDlgSetAddress::Run(QWidget* parent, ops::AddressingDialog& dialog) {
    CDlgSetAddress window(parent, dialog);
    return window.exec() == QDialog::Accepted;
}

}  // namespace ui
