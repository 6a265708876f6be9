/*
 * A modal dialog for sending one configuration to the selected luminaires. It lists the
 * configurations from ops::SendConfigurationDialog in a ConfigListModel and the target luminaires
 * in a flat QTreeWidget. A selection change goes to dialog_.Select, a double click to
 * dialog_.View, and OK to dialog_.Ok. The window closes only when dialog_.Ok agrees. Ask builds
 * the window on the stack and reports whether it was accepted.
 */
#include "ui/configurations/CDlgSendCfg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "app/StringIds.h"
#include "ops/configurations/SendConfigurationDialog.h"
#include "ui/configurations/ConfigListModel.h"
#include "ui/luminaires/CCtrlListEx.h"
#include "ui/ports/QtDialogs.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

// "#", "Name", "Date"; "Type" fills the rest.
constexpr std::array<int, 3> kConfigWidths = {38, 240, 100};
// "#", "Name"; "Communication" fills the rest.
constexpr std::array<int, 2> kLuminaireWidths = {38, 250};

}  // namespace

// dialogs_ gets this window as parent so that the views opened by a double click sit over it.
CDlgSendCfg::CDlgSendCfg(QWidget* parent, app::MessageBoxService& boxes,
                         ops::SendConfigurationDialog& dialog)
    : QDialog(parent),
      boxes_(boxes),
      dialog_(dialog),
      dialogs_(std::make_unique<QtDialogs>(this, boxes)),
      model_(new ConfigListModel(this)),
      configurations_(new CCtrlListEx(this)),
      luminaires_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("CDlgSendCfg"));
    setWindowTitle(ToQ(dialog_.Title()));

    configurations_->setObjectName(QStringLiteral("configurations"));
    configurations_->setModel(model_);
    configurations_->setSelectionMode(QAbstractItemView::SingleSelection);
    configurations_->header()->setSectionsClickable(false);
    // The rows must be in the model before model_->index can name a row for the first selection.
    model_->SetRows(dialog_.Configurations());
    for (size_t column = 0; column < kConfigWidths.size(); ++column) {
        configurations_->setColumnWidth(static_cast<int>(column), kConfigWidths[column]);
    }
    // The first selection is set before the selectionChanged hookup, so showing dialog_'s own
    // choice does not call dialog_.Select again. A negative value leaves nothing selected.
    if (dialog_.Selected() >= 0) {
        configurations_->selectionModel()->setCurrentIndex(
            model_->index(dialog_.Selected(), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    connect(configurations_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                const QModelIndexList rows = configurations_->selectionModel()->selectedRows();
                // An empty selection reaches the dialog as -1.
                dialog_.Select(rows.isEmpty() ? -1 : rows.front().row());
            });
    connect(configurations_, &QAbstractItemView::doubleClicked, this,
            [this] { dialog_.View(*dialogs_); });

    // The plain list of the luminaires the configuration goes to.
    luminaires_->setObjectName(QStringLiteral("luminaires"));
    // A flat list used only for display: no expand markers, no selection and no keyboard focus.
    luminaires_->setRootIsDecorated(false);
    luminaires_->setSelectionMode(QAbstractItemView::NoSelection);
    luminaires_->setFocusPolicy(Qt::NoFocus);
    luminaires_->setHeaderLabels({UiText(app::ids::kColumnNumber), UiText(app::ids::kColumnName),
                                  UiText(app::ids::kColumnCommunication)});
    // The header alignment matches the items: numbers are right-aligned and communication is
    // centred.
    luminaires_->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    luminaires_->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    // One item per luminaire, in the order dialog_.Luminaires() gives them.
    for (const auto& lamp : dialog_.Luminaires()) {
        auto* item = new QTreeWidgetItem(luminaires_);
        item->setText(0, ToQ(lamp.number));
        item->setText(1, ToQ(lamp.name));
        item->setText(2, ToQ(lamp.communication));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignCenter);
    }
    for (size_t column = 0; column < kLuminaireWidths.size(); ++column) {
        luminaires_->setColumnWidth(static_cast<int>(column), kLuminaireWidths[column]);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(UiText(app::ids::kButtonOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(UiText(app::ids::kButtonCancel));
    // OK goes to Ok rather than accept, so the window stays open when dialog_.Ok returns false.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSendCfg::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(UiText(app::ids::kLabelSelectConfiguration), this));
    // Stretch 3 against 2 gives the configuration list three fifths of the spare height.
    layout->addWidget(configurations_, 3);
    layout->addWidget(new QLabel(UiText(app::ids::kLabelSelectedLuminaires), this));
    layout->addWidget(luminaires_, 2);
    layout->addWidget(buttons);
    resize(520, 460);
    configurations_->setFocus();
}

CDlgSendCfg::~CDlgSendCfg() = default;

void CDlgSendCfg::Ok() {
    if (dialog_.Ok(boxes_, QtMessageBoxes::Owner(this))) {
        accept();
    }
}

bool CDlgSendCfg::Ask(QWidget* parent, app::MessageBoxService& boxes,
                      ops::SendConfigurationDialog& dialog) {
    // exec blocks until the window closes. Only Ok calls accept, so Cancel, Escape or closing the
    // window gives false.
    CDlgSendCfg window(parent, boxes, dialog);
    return window.exec() == QDialog::Accepted;
}

}  // namespace ui
