/*
 * Shows the configuration library as a list with five buttons, and keeps the real work in
 * ops::ConfigurationsPage. Each button and double click goes to the page. After most of them,
 * ShowRows copies the page's rows and selection into the ConfigListModel and sets the buttons from
 * page_->Buttons(). User selection changes go the other way, into page_->Select. The showing_ flag
 * stops ShowRows' own selection changes from being sent back to the page.
 */
#include "ui/configurations/CDlgMainTab2.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/StringIds.h"
#include "ui/configurations/ConfigListModel.h"
#include "ui/luminaires/CCtrlListEx.h"
#include "ui/ports/QtDialogs.h"
#include "ui/ports/QtFileChooser.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

// "#", "Name", "Date"; "Type" fills the rest.
constexpr std::array<int, 3> kWidths = {38, 320, 100};

}  // namespace

// Members are built in declaration order: dialogs_ and files_ come before page_, so the page gets
// live references to both.
CDlgMainTab2::CDlgMainTab2(CDlgMain& /*main*/, config::ConfigLibrary& library,
                           app::MessageBoxService& boxes)
    : dialogs_(std::make_unique<QtDialogs>(this, boxes)),
      files_(std::make_unique<QtFileChooser>(this)),
      page_(std::make_unique<ops::ConfigurationsPage>(library, boxes, *dialogs_, *files_)),
      model_(new ConfigListModel(this)),
      view_(new CCtrlListEx(this)) {
    setObjectName(QStringLiteral("CDlgMainTab2"));
    page_->SetOwner(QtMessageBoxes::Owner(this));
    view_->setObjectName(QStringLiteral("configurationList"));
    view_->setModel(model_);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->header()->setSectionsClickable(false);
    // Sets widths for columns 0 to 2 only; the model has four columns, and the last takes what is
    // left.
    for (size_t column = 0; column < kWidths.size(); ++column) {
        view_->setColumnWidth(static_cast<int>(column), kWidths[column]);
    }
    // ShowRows sets the selection itself from page_->Selected(), and while it runs showing_ is
    // true, so those changes are not written back into the page.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (showing_) {
            return;
        }
        const QModelIndexList rows = view_->selectionModel()->selectedRows();
        // An empty selection reaches the page as -1.
        page_->Select(rows.isEmpty() ? -1 : rows.front().row());
        UpdateButtons();
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { Edit(); });
    BuildLayout();
    UpdateButtons();
}

CDlgMainTab2::~CDlgMainTab2() = default;

void CDlgMainTab2::BuildLayout() {
    struct ButtonSetup {
        Button button;
        uint32_t text;
        const char* name;
        void (CDlgMainTab2::*handler)();
    };
    const ButtonSetup specs[] = {
        {kAdd, app::ids::kButtonAdd, "add", &CDlgMainTab2::Add},
        {kEdit, app::ids::kButtonEdit, "edit", &CDlgMainTab2::Edit},
        {kRemove, app::ids::kButtonRemove, "remove", &CDlgMainTab2::Remove},
        {kSaveInFile, app::ids::kButtonSaveInFile, "saveInFile", &CDlgMainTab2::SaveInFile},
        {kLoadFromFile, app::ids::kButtonLoadFromFile, "loadFromFile", &CDlgMainTab2::LoadFromFile},
    };
    auto* column = new QVBoxLayout;
    QWidget* previous = view_;
    // Each spec makes one button, stores it under its enum slot and chains the tab order from the
    // list through the buttons in spec order.
    for (const ButtonSetup& setup : specs) {
        auto* button = new QPushButton(UiText(setup.text), this);
        button->setObjectName(QString::fromLatin1(setup.name));
        // UpdateButtons indexes buttons_ directly, so this loop must run before the first
        // UpdateButtons; the constructor calls BuildLayout first for that reason.
        buttons_.at(setup.button) = button;
        connect(button, &QPushButton::clicked, this, setup.handler);
        column->addWidget(button);
        setTabOrder(previous, button);
        previous = button;
    }
    column->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the list all spare width; the button column keeps its natural size.
    layout->addWidget(view_, 1);
    layout->addLayout(column);
}

void CDlgMainTab2::Refill() {
    page_->Refresh();
    ShowRows();
}

void CDlgMainTab2::FocusList() {
    view_->setFocus();
}

// The flag is raised across the model reset and the selection update, then lowered before the
// buttons are set. A selected index of -1 clears the selection instead of choosing a row.
void CDlgMainTab2::ShowRows() {
    showing_ = true;
    model_->SetRows(page_->Rows());
    const int selected = page_->Selected();
    if (selected >= 0) {
        const QModelIndex index = model_->index(selected, 0);
        view_->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->scrollTo(index);
    } else {
        view_->selectionModel()->clearSelection();
    }
    showing_ = false;
    UpdateButtons();
}

// Only Edit, Remove and Save in file follow the page's state; Add and Load from file stay enabled.
void CDlgMainTab2::UpdateButtons() {
    const ops::ConfigPageButtons states = page_->Buttons();
    buttons_[kEdit]->setEnabled(states.edit);
    buttons_[kRemove]->setEnabled(states.remove);
    buttons_[kSaveInFile]->setEnabled(states.saveInFile);
}

// The page rebuilds its rows after a change (and after a failed edit), so
// the list is drawn again whatever the result.
void CDlgMainTab2::Add() {
    (void)page_->Add();
    ShowRows();
}

void CDlgMainTab2::Edit() {
    (void)page_->Edit();
    ShowRows();
}

void CDlgMainTab2::Remove() {
    (void)page_->Remove();
    ShowRows();
}

// The only action that does not call ShowRows, so the list and buttons stay as they were.
void CDlgMainTab2::SaveInFile() {
    (void)page_->SaveInFile();
}

void CDlgMainTab2::LoadFromFile() {
    (void)page_->LoadFromFile();
    ShowRows();  // the page refreshes whatever the result
}

}  // namespace ui
