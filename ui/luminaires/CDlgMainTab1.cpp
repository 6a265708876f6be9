/*
 * Runs the "Luminaires" page. An ops::LuminaireListModel owns the rows, the selection and the sort
 * order. LuminaireTableModel exposes those rows to a CCtrlListEx in toggle mode, and this widget
 * receives the list's ListView callbacks. Clicks on rows and headers go to the list model, which
 * calls RowsReset or RowChanged, after which SyncSelection copies the model's selection into the
 * view. A timer drives list_.Tick, and answers from the communication threads are queued through
 * PostAnswer. Each button builds an ActionContext from the registry, the selection and the Qt
 * ports, and runs one ops flow. Shutdown, which the destructor also calls, turns later ticks and
 * queued answers into no-ops.
 */
#include "ui/luminaires/CDlgMainTab1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "app/DataFolder.h"
#include "app/StringIds.h"
#include "ops/ServiceFileFlow.h"
#include "ops/configurations/ConfigurationSendFlow.h"
#include "ops/luminaires/ActionContext.h"
#include "ops/luminaires/BlinkAction.h"
#include "ops/luminaires/ChangePasswordAction.h"
#include "ops/luminaires/ForceAction.h"
#include "ops/luminaires/LightPowerTool.h"
#include "ops/luminaires/LoginAction.h"
#include "ops/luminaires/PirSensorTool.h"
#include "ops/luminaires/RescanAction.h"
#include "ops/luminaires/SetDateTimeAction.h"
#include "ops/luminaires/SetNameAction.h"
#include "ops/luminaires/SingleLuminaireTool.h"
#include "ops/maintenance/AddressingDialog.h"
#include "ops/maintenance/DriverInformationDialog.h"
#include "ops/maintenance/FirmwareUpgradeFlow.h"
#include "ops/status/LuminaireStatusFlow.h"
#include "ui/luminaires/CCtrlListEx.h"
#include "ui/luminaires/LuminaireTableModel.h"
#include "ui/main/CDlgMain.h"
#include "ui/ports/QtDialogs.h"
#include "ui/ports/QtEventPump.h"
#include "ui/ports/QtFileChooser.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/QtProgressWindows.h"
#include "ui/ports/UiText.h"

namespace ui {

// dialogs_, files_ and windows_ are owned here. Ports() bundles them by reference together with
// boxes_ and list_.
CDlgMainTab1::CDlgMainTab1(CDlgMain& main, lnk::LuminaireRegistry& registry,
                           config::ConfigLibrary& library, app::MessageBoxService& boxes)
    : main_(main),
      registry_(registry),
      library_(library),
      boxes_(boxes),
      list_(registry, *this),
      dialogs_(std::make_unique<QtDialogs>(this, boxes)),
      files_(std::make_unique<QtFileChooser>(this)),
      windows_(std::make_unique<QtProgressWindows>(this)),
      model_(new LuminaireTableModel(list_, this)),
      view_(new CCtrlListEx(this)),
      progress_(new QProgressBar(this)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("CDlgMainTab1"));
    view_->setObjectName(QStringLiteral("luminaireList"));
    view_->setModel(model_);
    // In toggle mode the view never changes its own selection. A click only reports the row, and
    // the list model decides the new selection.
    view_->SetToggleMode(true);
    connect(view_, &CCtrlListEx::RowToggled, this, [this](int row) { list_.ToggleRow(row); });
    // A header click sorts through the list model, not through Qt. RowsReset then sets the header
    // mark from list_.SortMark().
    connect(view_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { list_.SortByColumn(column); });
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(14);
    // The bar stays hidden until ShowProgress.
    progress_->hide();
    BuildLayout();
    SizeColumns();
    // The flag check covers a timeout that was already queued when Shutdown ran.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!shutDown_) {
            list_.Tick();
        }
    });
    timer_->start(ops::LuminaireListModel::kTimerMs);
}

CDlgMainTab1::~CDlgMainTab1() {
    Shutdown();
}

void CDlgMainTab1::BuildLayout() {
    // Select all and Deselect all have no member handler. Their clicks are connected to lambdas
    // below.
    struct ButtonSetup {
        Button button;
        uint32_t text;
        void (CDlgMainTab1::*handler)();
    };
    const ButtonSetup specs[] = {
        {kSelectAll, app::ids::kButtonSelectAll, nullptr},
        {kDeselectAll, app::ids::kButtonDeselectAll, nullptr},
        {kRescan, app::ids::kButtonRescan, &CDlgMainTab1::Rescan},
        {kLogin, app::ids::kButtonLogin, &CDlgMainTab1::Login},
        {kStatus, app::ids::kButtonLuminaireStatus, &CDlgMainTab1::LuminaireStatus},
        {kSetName, app::ids::kButtonSetName, &CDlgMainTab1::SetName},
        {kSetDateTime, app::ids::kButtonSetDateTime, &CDlgMainTab1::SetDateTime},
        {kSetup, app::ids::kButtonSetupLuminaires, &CDlgMainTab1::SetupLuminaires},
        {kSend, app::ids::kButtonSendConfiguration, &CDlgMainTab1::SendConfiguration},
        {kBlink, app::ids::kButtonBlinkLuminaires, &CDlgMainTab1::Blink},
        {kForceOn, app::ids::kButtonForceOn, &CDlgMainTab1::ForceOn},
        {kForceOff, app::ids::kButtonForceOff, &CDlgMainTab1::ForceOff},
    };
    for (const ButtonSetup& setup : specs) {
        auto* button = new QPushButton(UiText(setup.text), this);
        // Every button except Rescan starts disabled until ApplyButtons sets the real states.
        button->setEnabled(setup.button == kRescan);
        buttons_.at(setup.button) = button;
        if (setup.handler != nullptr) {
            connect(button, &QPushButton::clicked, this, setup.handler);
        }
    }
    connect(buttons_[kSelectAll], &QPushButton::clicked, this, [this] { list_.SelectAll(); });
    connect(buttons_[kDeselectAll], &QPushButton::clicked, this, [this] { list_.DeselectAll(); });

    auto pair = [](QPushButton* a, QPushButton* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    auto* column = new QVBoxLayout;
    column->addLayout(pair(buttons_[kSelectAll], buttons_[kDeselectAll]));
    for (Button b : {kRescan, kLogin, kStatus, kSetName, kSetDateTime}) {
        column->addWidget(buttons_[b]);
    }
    column->addSpacing(14);
    column->addWidget(buttons_[kSetup]);
    column->addWidget(buttons_[kSend]);
    column->addSpacing(14);
    column->addWidget(buttons_[kBlink]);
    column->addLayout(pair(buttons_[kForceOn], buttons_[kForceOff]));
    column->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(view_);
    left->addWidget(progress_);
    auto* layout = new QHBoxLayout(this);
    // The stretch factor of 1 gives the list all extra width, and the button column keeps its
    // natural width.
    layout->addLayout(left, 1);
    layout->addLayout(column);

    // Tab order: the list, then the buttons top to bottom.
    QWidget* previous = view_;
    // Tab order runs from the list to the buttons in the same order they appear on screen.
    for (Button b : {kSelectAll, kDeselectAll, kRescan, kLogin, kStatus, kSetName, kSetDateTime,
                     kSetup, kSend, kBlink, kForceOn, kForceOff}) {
        setTabOrder(previous, buttons_[b]);
        previous = buttons_[b];
    }
}

void CDlgMainTab1::SizeColumns() {
    // Each column gets its starting width from LuminaireTableModel::kWidths, indexed by column.
    for (int column = 0; column < ops::RowTexts::kColumns; ++column) {
        view_->setColumnWidth(column, LuminaireTableModel::kWidths[column]);
    }
}

ops::Ports CDlgMainTab1::Ports() {
    // Ports are built fresh on each call from references to members, so they stay valid while the
    // page lives.
    return ops::Ports{boxes_, *dialogs_, *files_, *windows_, list_};
}

void CDlgMainTab1::InitialLoad() {
    list_.InitialLoad(*windows_);
}

void CDlgMainTab1::Shutdown() {
    // The flag is set first, so ticks or answers already queued find it and do nothing.
    shutDown_ = true;
    timer_->stop();
    list_.SetBusy(true);
}

void CDlgMainTab1::FocusList() {
    view_->setFocus();
}

void CDlgMainTab1::ApplyButtons(const ops::ControlAvailability::Buttons& b) {
    // Each of the kButtonCount buttons appears once, so every call sets all twelve enabled states.
    const std::array<std::pair<Button, bool>, kButtonCount> states{{
        {kSelectAll, b.selectAll},
        {kDeselectAll, b.deselectAll},
        {kRescan, b.rescan},
        {kLogin, b.login},
        {kStatus, b.status},
        {kSetName, b.setName},
        {kSetDateTime, b.setDateTime},
        {kSetup, b.setup},
        {kSend, b.sendConfiguration},
        {kBlink, b.blink},
        {kForceOn, b.forceOn},
        {kForceOff, b.forceOff},
    }};
    for (const auto& [button, enabled] : states) {
        buttons_.at(button)->setEnabled(enabled);
    }
}

// --- ops::ListView --------------------------------------------------------

app::OwnerWindow CDlgMainTab1::Owner() const {
    // Message boxes are owned by the top-level window, not by this page.
    return QtMessageBoxes::Owner(window());
}

void CDlgMainTab1::RowsReset() {
    // A model reset clears the view's selection, so the sort mark and the selection are restored
    // right after it.
    model_->Reset();
    view_->SetSortArrow(list_.SortMark());
    SyncSelection();
}

void CDlgMainTab1::RowChanged(int row) {
    model_->RowChanged(row);
    SyncSelection();
}

void CDlgMainTab1::SyncSelection() {
    // Guards against starting a second copy while the current one is still applying its selection.
    if (syncing_) {
        return;
    }
    syncing_ = true;
    QItemSelection selected;
    for (int row = 0; row < list_.RowCount(); ++row) {
        if (list_.IsSelected(row)) {
            // Each selected row is selected from column 0 to the last column, so the whole row is
            // highlighted. ClearAndSelect then replaces the old selection: if rows 0 and 2 are
            // selected, row 1 is left unselected even if the view had it.
            selected.select(model_->index(row, 0), model_->index(row, ops::RowTexts::kColumns - 1));
        }
    }
    view_->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void CDlgMainTab1::UpdateControls() {
    main_.UpdateControls();
}

// While the bar runs the page takes no input (a write to the selection
// walks it); the window keeps repainting at every step.
void CDlgMainTab1::ShowProgress(int range) {
    // A negative range makes a busy indicator with no end. Any other range gives a bar that counts
    // from 0.
    if (range < 0) {
        progress_->setRange(0, 0);  // marquee
    } else {
        progress_->setRange(0, range);
    }
    progress_->setValue(0);
    progress_->show();
    // Disabling the page disables the list and every button until HideProgress.
    setEnabled(false);
}

void CDlgMainTab1::StepProgress() {
    // Each step adds one, so a range of 3 is full after three steps. Events are then pumped once
    // so the bar repaints during the long synchronous loop.
    progress_->setValue(progress_->value() + 1);
    QtEventPump::PumpOnce();
}

void CDlgMainTab1::HideProgress() {
    progress_->hide();
    setEnabled(true);
    // Focus returns to the list once the page is enabled again.
    view_->setFocus();
}

void CDlgMainTab1::PostAnswer(const lnk::AnswerNotice& notice) {
    // Queuing runs the lambda later on this object's thread, and notice is captured by value. The
    // shutDown_ check happens when the lambda runs, not when the answer is posted.
    QMetaObject::invokeMethod(
        this,
        [this, notice] {
            if (!shutDown_) {
                list_.OnAnswer(notice);
            }
        },
        Qt::QueuedConnection);
}

// --- Actions ----------------------------------------------------------------

void CDlgMainTab1::Rescan() {
    // Rescan uses the registry only and takes no selection.
    ops::RescanAction::Run(registry_, Ports());
}

void CDlgMainTab1::Login() {
    // Each action below builds its context from the selection as it is at the moment of the click.
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::LoginAction::Run(action);
}

void CDlgMainTab1::SetName() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::SetNameAction::Run(action);
}

void CDlgMainTab1::SetDateTime() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::SetDateTimeAction::Run(action);
}

void CDlgMainTab1::ChangePasswords() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::ChangePasswordAction::Run(action);
}

void CDlgMainTab1::Blink() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::BlinkAction::Run(action);
}

void CDlgMainTab1::ForceOn() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::ForceAction::Run(action, ops::ForceAction::Mode::On);
}

void CDlgMainTab1::ForceOff() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::ForceAction::Run(action, ops::ForceAction::Mode::Off);
}

void CDlgMainTab1::PirSensor() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::PirSensorTool::Run(action);
}

void CDlgMainTab1::LightPower() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    ops::LightPowerTool::Run(action);
}

void CDlgMainTab1::LuminaireStatus() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    // The status flow runs only when RequireOne returns true, and it uses the first entry of the
    // selection.
    if (action.RequireOne()) {
        ops::LuminaireStatusFlow::Run(registry_, action.selection.front(), action.Level(),
                                      action.ports);
    }
}

std::vector<ops::SelectedLuminaire> CDlgMainTab1::SelectedLuminaires() const {
    // Rows are walked in display order, and IndexOf maps each row to its luminaire index.
    std::vector<ops::SelectedLuminaire> selected;
    for (int row = 0; row < list_.RowCount(); ++row) {
        if (list_.IsSelected(row)) {
            const ops::RowTexts& texts = list_.Texts(row);
            selected.push_back({list_.IndexOf(row), texts.number, texts.name, texts.communication});
        }
    }
    return selected;
}

void CDlgMainTab1::SetupLuminaires() {
    // Setup and Send take the selected rows and the list's SelectionLevel instead of an
    // ActionContext.
    ops::ConfigurationSendFlow::Setup(registry_, SelectedLuminaires(), list_.SelectionLevel(),
                                      library_, Ports());
}

void CDlgMainTab1::SendConfiguration() {
    ops::ConfigurationSendFlow::Send(registry_, SelectedLuminaires(), list_.SelectionLevel(),
                                     library_, Ports());
}

void CDlgMainTab1::FirmwareUpgrade() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    // Enter returns an index only when the tool may start, and the flow runs only in that case.
    if (const auto index = ops::SingleLuminaireTool::Enter(action, ops::Tool::FirmwareUpgrade)) {
        // Snapshots are kept next to the library, in the data folder.
        ops::FirmwareUpgradeFlow::Run(registry_, *index, action.ports, app::DataFolder::Current());
    }
}

void CDlgMainTab1::Addressing() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    if (const auto index = ops::SingleLuminaireTool::Enter(action, ops::Tool::Addressing)) {
        ops::AddressingFlow::Run(registry_, *index, action.ports);
    }
}

void CDlgMainTab1::DriverInformation() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    if (const auto index = ops::SingleLuminaireTool::Enter(action, ops::Tool::DriverInformation)) {
        ops::DriverInformationFlow::Run(registry_, *index, action.ports);
        // The luminaire's row is refreshed after the driver information flow finishes.
        list_.RefreshLuminaire(*index);
    }
}

void CDlgMainTab1::ServiceFile() {
    ops::ActionContext action{registry_, list_.Selection(), Ports()};
    if (const auto index = ops::SingleLuminaireTool::Enter(action, ops::Tool::ServiceFile)) {
        ops::ServiceFileFlow::Run(registry_, *index, action.ports);
    }
}

}  // namespace ui
