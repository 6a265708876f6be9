/*
 * Shows a modal dialog over an ops::DriverInformationDialog. The driver combo lists the numbers 1
 * to DriverCount with each number as item data; the parameter combo lists the parameter names in
 * order. Get reads one value into the result label, and ReadAll reads the whole table under a wait
 * window. ShowTable fills the table and its caption and sets Copy's state. rows_ keeps the rows
 * shown, for the clipboard.
 */
#include "ui/maintenance/CDlgDriverInfo.h"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "ui/ports/QtProgress.h"
#include "ui/ports/UiText.h"
#include "ui/progress/CDlgWait.h"

namespace ui {

CDlgDriverInfo::CDlgDriverInfo(QWidget* parent, ops::DriverInformationDialog& dialog)
    : QDialog(parent),
      dialog_(dialog),
      driver_(new QComboBox(this)),
      parameter_(new QComboBox(this)),
      result_(new QLabel(this)),
      tableCaption_(new QLabel(this)),
      table_(new QTableWidget(0, 2, this)),
      copy_(new QPushButton(UiText(app::ids::kButtonCopyToClipboard), this)) {
    setObjectName(QStringLiteral("CDlgDriverInfo"));
    setWindowTitle(UiText(app::ids::kDriverInfoTitle));

    driver_->setObjectName(QStringLiteral("driver"));
    // With a DriverCount of 0 the combo stays empty, and ChosenDriver then reads an invalid item
    // data as 0.
    for (int d = 1; d <= dialog_.DriverCount(); ++d) {
        driver_->addItem(QString::number(d), d);
    }
    parameter_->setObjectName(QStringLiteral("parameter"));
    for (const auto& name : ops::DriverInformationDialog::ParameterNames()) {
        parameter_->addItem(ToQ(name));
    }
    parameter_->setMaxVisibleItems(20);
    result_->setObjectName(QStringLiteral("result"));
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result_->setMinimumWidth(360);
    // Connected after the items were added, so the first item becoming current fires none of these
    // clears.
    connect(driver_, &QComboBox::currentIndexChanged, result_, &QLabel::clear);
    // The table holds one driver's values: another driver empties it.
    connect(driver_, &QComboBox::currentIndexChanged, this, [this] { ShowTable({}); });
    connect(parameter_, &QComboBox::currentIndexChanged, result_, &QLabel::clear);

    auto* get = new QPushButton(UiText(app::ids::kButtonGet), this);
    get->setObjectName(QStringLiteral("get"));
    connect(get, &QPushButton::clicked, this, &CDlgDriverInfo::Get);
    auto* readAll = new QPushButton(UiText(app::ids::kButtonReadAllParameters), this);
    readAll->setObjectName(QStringLiteral("readAll"));
    connect(readAll, &QPushButton::clicked, this, &CDlgDriverInfo::ReadAll);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setEnabled(false);
    connect(copy_, &QPushButton::clicked, this, &CDlgDriverInfo::CopyToClipboard);
    auto* close = new QPushButton(UiText(app::ids::kButtonClose), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    table_->setObjectName(QStringLiteral("parameters"));
    table_->setHorizontalHeaderLabels(
        {UiText(app::ids::kColumnParameter), UiText(app::ids::kColumnValue)});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAlternatingRowColors(true);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setColumnWidth(0, 340);
    table_->setMinimumSize(500, 360);
    tableCaption_->setObjectName(QStringLiteral("tableCaption"));
    // An empty first fill sets the caption for the initially chosen driver and leaves Copy
    // disabled.
    ShowTable({});

    auto* form = new QFormLayout;
    form->addRow(UiText(app::ids::kLabelDriver), driver_);
    auto* parameterRow = new QHBoxLayout;
    parameterRow->addWidget(parameter_, 1);
    parameterRow->addWidget(get);
    form->addRow(UiText(app::ids::kLabelParameter), parameterRow);
    form->addRow(QString(), result_);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(readAll);
    tableButtons->addWidget(copy_);
    tableButtons->addStretch();
    tableButtons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tableCaption_);
    layout->addWidget(table_, 1);
    layout->addLayout(tableButtons);
}

uint8_t CDlgDriverInfo::ChosenDriver() const {
    // The driver number comes from the item data, not from the combo index.
    return static_cast<uint8_t>(driver_->currentData().toInt());
}

void CDlgDriverInfo::Get() {
    result_->clear();
    // The parameter goes as its combo position, which matches ParameterNames' order because the
    // combo was filled from it.
    result_->setText(ToQ(dialog_.Get(ChosenDriver(), parameter_->currentIndex())));
}

void CDlgDriverInfo::ReadAll() {
    // Read once, for both the wait text and the table read.
    const uint8_t driver = ChosenDriver();
    QtProgress wait(
        new CDlgWait(this, -1, ToQ(app::FormatMessageId(app::ids::kDriverTableWait, {driver}))));
    // If the wait window can't be opened, nothing is read and the table keeps its rows.
    if (!wait.Open()) {
        return;
    }
    auto rows = dialog_.ReadTable(driver, wait);
    // The wait window closes before the table is filled, whatever ReadTable returned.
    wait.Close();
    ShowTable(std::move(rows));
}

void CDlgDriverInfo::ShowTable(std::vector<ops::DriverParameterRow> rows) {
    // rows_ is replaced even by an empty vector, and an empty one disables Copy.
    rows_ = std::move(rows);
    tableCaption_->setText(
        ToQ(app::FormatMessageId(app::ids::kDriverTableCaption, {ChosenDriver()})));
    table_->setRowCount(static_cast<int>(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int row = static_cast<int>(i);
        table_->setItem(row, 0, new QTableWidgetItem(ToQ(rows_[i].name)));
        table_->setItem(row, 1, new QTableWidgetItem(ToQ(rows_[i].value)));
    }
    copy_->setEnabled(!rows_.empty());
}

void CDlgDriverInfo::CopyToClipboard() {
    // The text is built from rows_, the rows last passed to ShowTable, not read back from the
    // table widget.
    QGuiApplication::clipboard()->setText(ToQ(ops::DriverInformationDialog::ClipboardText(rows_)));
}

void CDlgDriverInfo::Show(QWidget* parent, ops::DriverInformationDialog& dialog) {
    CDlgDriverInfo window(parent, dialog);
    window.exec();
}

}  // namespace ui
