/*
 * Lists each configuration difference as a table row (setting, value before the upgrade, value
 * now) under an intro naming the luminaire, then asks whether to write the saved configuration
 * back. "Write back" accepts and "Keep" rejects. Ask builds the dialog, runs it modally and maps
 * only Accepted to true, so Escape or the close box count as keeping the current values.
 */
#include "ui/maintenance/CDlgSnapshotDiff.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgSnapshotDiff::CDlgSnapshotDiff(QWidget* parent, const std::string& luminaire,
                                   const std::vector<config::ConfigDifference>& differences)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CDlgSnapshotDiff"));
    setWindowTitle(UiText(app::ids::kSnapshotDiffTitle));

    // The luminaire name is the single argument substituted into the intro message.
    auto* intro =
        new QLabel(ToQ(app::FormatMessageId(app::ids::kSnapshotDiffIntro, {luminaire})), this);
    // One row per difference and three fixed columns that match the header labels; an empty vector
    // leaves only the headers.
    auto* table = new QTableWidget(static_cast<int>(differences.size()), 3, this);
    table->setObjectName(QStringLiteral("differences"));
    table->setHorizontalHeaderLabels({UiText(app::ids::kColumnSetting),
                                      UiText(app::ids::kColumnBeforeUpgrade),
                                      UiText(app::ids::kColumnNow)});
    table->verticalHeader()->hide();
    // Cells are read-only and clicks select whole rows, because the table only displays the
    // differences.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    for (size_t i = 0; i < differences.size(); ++i) {
        const auto& d = differences[i];
        const int row = static_cast<int>(i);
        // The table takes ownership of each QTableWidgetItem, so none are deleted here.
        table->setItem(row, 0, new QTableWidgetItem(ToQ(d.field)));
        table->setItem(row, 1, new QTableWidgetItem(ToQ(d.before)));
        table->setItem(row, 2, new QTableWidgetItem(ToQ(d.after)));
    }
    // Columns are first sized to their contents, then the last ("now") column stretches to fill
    // the remaining width.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumSize(520, 220);

    auto* question = new QLabel(UiText(app::ids::kSnapshotDiffQuestion), this);
    auto* writeBack = new QPushButton(UiText(app::ids::kButtonWriteBack), this);
    writeBack->setObjectName(QStringLiteral("writeBack"));
    // Being the default button, "Write back" is what Enter chooses.
    writeBack->setDefault(true);
    auto* keep = new QPushButton(UiText(app::ids::kButtonKeep), this);
    keep->setObjectName(QStringLiteral("keep"));
    connect(writeBack, &QPushButton::clicked, this, &QDialog::accept);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(writeBack);
    buttons->addWidget(keep);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    // Stretch factor 1 gives the table any extra height when the dialog is resized.
    layout->addWidget(table, 1);
    layout->addWidget(question);
    layout->addLayout(buttons);
}

bool CDlgSnapshotDiff::Ask(QWidget* parent, const std::string& luminaire,
                           const std::vector<config::ConfigDifference>& differences) {
    CDlgSnapshotDiff window(parent, luminaire, differences);
    return window.exec() == QDialog::Accepted;
}

}  // namespace ui
