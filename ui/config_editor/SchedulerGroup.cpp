/*
 * Widgets over an ops::SchedulerPanel: day picker, entry list, Add, Change and Remove, and a copy
 * target with Copy. The panel holds the state: the shown day, the selection, the copy target and
 * the entry lines. ShowRow rebuilds the list from it. Each edit button calls the panel's matching
 * method and, when that returns true, rebuilds the list and emits Changed. The showing_ flag keeps
 * signals fired during a rebuild from being passed back to the panel.
 */
#include "ui/config_editor/SchedulerGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <array>

#include "app/StringIds.h"
#include "ops/config_editor/SchedulerPanel.h"
#include "ui/luminaires/CCtrlListEx.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

// A column's header string id, its width in pixels, and the alignment used for both its header and
// its cells.
struct ColumnSpec {
    uint32_t title;
    int width;
    Qt::Alignment alignment;
};

// "#", "Time from", "Time to", "Mode"; "Light level" fills the rest.
constexpr std::array<ColumnSpec, 5> kColumns = {{
    {app::ids::kColumnNumber, 30, Qt::AlignRight | Qt::AlignVCenter},
    {app::ids::kColumnTimeFrom, 78, Qt::AlignCenter},
    {app::ids::kColumnTimeTo, 78, Qt::AlignCenter},
    {app::ids::kColumnMode, 70, Qt::AlignCenter},
    {app::ids::kColumnLightLevel, 84, Qt::AlignCenter},
}};

// The object name lets the button be found by name.
QPushButton* MakeButton(QWidget* parent, uint32_t text, const char* name) {
    auto* button = new QPushButton(UiText(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

SchedulerGroup::SchedulerGroup(QWidget* parent, ops::SchedulerPanel& panel, ops::Dialogs& dialogs,
                               app::MessageBoxService& boxes, app::OwnerWindow owner)
    : QGroupBox(UiText(app::ids::kGroupScheduler), parent),
      panel_(panel),
      dialogs_(dialogs),
      boxes_(boxes),
      owner_(owner),
      day_(new QComboBox(this)),
      model_(new QStandardItemModel(0, static_cast<int>(kColumns.size()), this)),
      entries_(new CCtrlListEx(this)),
      add_(MakeButton(this, app::ids::kButtonAdd, "schedulerAdd")),
      change_(MakeButton(this, app::ids::kButtonChange, "schedulerChange")),
      remove_(MakeButton(this, app::ids::kButtonRemove, "schedulerRemove")),
      copyTarget_(new QComboBox(this)),
      copy_(MakeButton(this, app::ids::kButtonCopy, "schedulerCopy")) {
    setObjectName(QStringLiteral("schedulerGroup"));
    day_->setObjectName(QStringLiteral("day"));
    for (const auto& text : ops::SchedulerPanel::DayChoices()) {
        day_->addItem(ToQ(text));
    }
    copyTarget_->setObjectName(QStringLiteral("copyTarget"));
    for (const auto& text : ops::SchedulerPanel::CopyChoices()) {
        copyTarget_->addItem(ToQ(text));
    }
    // Set before copyTarget_ is connected, so this does not call SetCopyTarget.
    copyTarget_->setCurrentIndex(panel_.CopyTarget());

    entries_->setObjectName(QStringLiteral("entries"));
    entries_->setModel(model_);
    entries_->setSelectionMode(QAbstractItemView::SingleSelection);
    entries_->header()->setSectionsClickable(false);
    for (size_t c = 0; c < kColumns.size(); ++c) {
        const int column = static_cast<int>(c);
        model_->setHeaderData(column, Qt::Horizontal, UiText(kColumns[c].title));
        // The column's alignment is stored as header data under TextAlignmentRole.
        model_->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(kColumns[c].alignment),
                              Qt::TextAlignmentRole);
        entries_->setColumnWidth(column, kColumns[c].width);
    }
    int listWidth = 0;
    for (const auto& c : kColumns) {
        listWidth += c.width;
    }
    // 30 + 78 + 78 + 70 + 84 = 340, so the list is at least 346 pixels wide.
    entries_->setMinimumWidth(listWidth + 6);

    connect(day_, &QComboBox::currentIndexChanged, this, [this](int day) {
        // Ignores the index changes ShowRow makes, and -1 from an empty combo.
        if (showing_ || day < 0) {
            return;
        }
        panel_.ShowDay(day);
        ShowRow();
        emit Changed();
    });
    connect(copyTarget_, &QComboBox::currentIndexChanged, this,
            [this](int target) { panel_.SetCopyTarget(target); });
    connect(entries_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (showing_) {
            return;
        }
        const QModelIndexList rows = entries_->selectionModel()->selectedRows();
        // -1 when nothing is selected; single selection means at most one row.
        panel_.Select(rows.isEmpty() ? -1 : rows.front().row());
    });
    connect(entries_, &QAbstractItemView::doubleClicked, this, [this] {
        // Double-click edits only when SetControls allowed editing.
        if (editable_) {
            Change();
        }
    });
    connect(add_, &QPushButton::clicked, this, &SchedulerGroup::Add);
    connect(change_, &QPushButton::clicked, this, &SchedulerGroup::Change);
    connect(remove_, &QPushButton::clicked, this, &SchedulerGroup::Remove);
    connect(copy_, &QPushButton::clicked, this, &SchedulerGroup::Copy);

    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(UiText(app::ids::kLabelDay), this));
    dayRow->addWidget(day_);
    dayRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(change_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(new QLabel(UiText(app::ids::kLabelCopyEntriesTo), this));
    copyRow->addWidget(copyTarget_);
    copyRow->addWidget(copy_);
    copyRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dayRow);
    layout->addWidget(entries_, 1);
    layout->addLayout(buttons);
    layout->addLayout(copyRow);
    ShowRow();
}

void SchedulerGroup::SetControls(bool editable, bool browsable) {
    editable_ = editable;
    // Editing controls follow editable, while the day picker and the list follow browsable, so
    // entries can be browsed without being editable.
    for (QWidget* w : std::array<QWidget*, 5>{add_, change_, remove_, copyTarget_, copy_}) {
        w->setEnabled(editable);
    }
    day_->setEnabled(browsable);
    entries_->setEnabled(browsable);
}

void SchedulerGroup::ShowRow() {
    // Set for the whole rebuild so day and selection signals are ignored; cleared at the end.
    showing_ = true;
    day_->setCurrentIndex(panel_.Day());
    // The list is emptied and rebuilt from panel_.Lines() each time.
    model_->removeRows(0, model_->rowCount());
    const auto lines = panel_.Lines();
    int selectedLine = -1;
    for (const auto& line : lines) {
        const std::array<std::string, 5> texts = {line.number, line.from, line.to, line.mode,
                                                  line.level};
        QList<QStandardItem*> items;
        for (size_t c = 0; c < texts.size(); ++c) {
            auto* item = new QStandardItem(ToQ(texts[c]));
            item->setTextAlignment(kColumns[c].alignment);
            item->setEditable(false);
            items << item;
        }
        if (line.entry == panel_.Selected()) {
            // rowCount() before appendRow is this line's row index.
            selectedLine = model_->rowCount();
        }
        model_->appendRow(items);
    }
    if (selectedLine >= 0) {
        const QModelIndex index = model_->index(selectedLine, 0);
        // Selects the whole row while showing_ is set, so panel_.Select is not called back.
        entries_->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        entries_->scrollTo(index);
    }
    showing_ = false;
}

void SchedulerGroup::Add() {
    // The list is rebuilt and Changed emitted only when the panel reports a change; the same holds
    // for Change, Remove and Copy below.
    if (panel_.Add(dialogs_, boxes_, owner_)) {
        ShowRow();
        emit Changed();
    }
}

void SchedulerGroup::Change() {
    if (panel_.Change(dialogs_, boxes_, owner_)) {
        ShowRow();
        emit Changed();
    }
}

void SchedulerGroup::Remove() {
    if (panel_.Remove(boxes_, owner_)) {
        ShowRow();
        emit Changed();
    }
}

void SchedulerGroup::Copy() {
    if (panel_.Copy(boxes_, owner_)) {
        ShowRow();
        emit Changed();
    }
}

}  // namespace ui
