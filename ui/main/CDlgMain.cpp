/*
 * Runs the main window. The constructor builds the two tab pages around one shared library and
 * registry, then builds the menus. Start brings up the scan thread, the library and the window in
 * that order, and the destructor saves the library and stops the tab and the thread. Every menu
 * action is recorded with its command in a fixed array so that Action can find it. A tab switch,
 * or any other call to UpdateControls, recomputes the enabled state of the first tab's buttons and
 * of the tool commands.
 */
#include "ui/main/CDlgMain.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTabWidget>

#include "app/MessageBoxService.h"
#include "app/StringIds.h"
#include "config/ConfigStore.h"
#include "ops/main/ControlAvailability.h"
#include "sim/BackendSelection.h"
#include "ui/art/Artwork.h"
#include "ui/configurations/CDlgMainTab2.h"
#include "ui/luminaires/CDlgMainTab1.h"
#include "ui/main/CDlgAbout.h"
#include "ui/main/CDlgHelp.h"
#include "ui/ports/QtMessageBoxes.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgMain::CDlgMain(app::MessageBoxService& boxes)
    : boxes_(boxes), registry_(boxes), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("CDlgMain"));
    // Nobody should take the emulated street for a real one.
    setWindowTitle(sim::OnDemoStreet()
                       ? UiText(app::ids::kAppTitle) + QStringLiteral(" — demo street")
                       : UiText(app::ids::kAppTitle));
    setWindowIcon(Artwork::ApplicationIcon());
    // Both tabs hold references to this window's library_ and boxes_, and tab 1 also to registry_.
    // The QTabWidget takes them over as pages.
    tab1_ = new CDlgMainTab1(*this, registry_, library_, boxes_);
    tab2_ = new CDlgMainTab2(*this, library_, boxes_);
    tabs_->addTab(tab1_, UiText(app::ids::kTabLuminaires));
    tabs_->addTab(tab2_, UiText(app::ids::kTabDefinedConfigurations));
    setCentralWidget(tabs_);
    BuildMenus();
    // Connected only after both tabs are added. Adding the first tab emits currentChanged, and
    // SelectTab would then reach UpdateControls before BuildMenus had recorded any action.
    connect(tabs_, &QTabWidget::currentChanged, this, &CDlgMain::SelectTab);
    resize(820, 470);
}

CDlgMain::~CDlgMain() {
    // started_ is set only after LoadConfigLibrary ran, so a window whose Start failed saves no
    // library it never loaded.
    if (started_) {
        SaveLibrary();
    }
    // Both steps run in the destructor body, before any member or child widget is destroyed, and
    // the first tab is shut down before the scan thread stops.
    tab1_->Shutdown();
    registry_.StopScanThread();
}

void CDlgMain::BuildMenus() {
    // Each call records the command and its action in the next slot of actions_. at() throws past
    // the array's ten slots, and exactly ten actions are added below.
    auto add = [this](QMenu* menu, Command command, uint32_t textId, auto handler) {
        QAction* action = menu->addAction(UiText(textId));
        action->setData(static_cast<int>(command));
        connect(action, &QAction::triggered, this, handler);
        actions_.at(actionCount_++) = {command, action};
        return action;
    };
    QMenu* file = menuBar()->addMenu(UiText(app::ids::kMenuFile));
    add(file, kExit, app::ids::kMenuExit, [this] { close(); });

    QMenu* tools = menuBar()->addMenu(UiText(app::ids::kMenuAdvancedTools));
    tools->setObjectName(QStringLiteral("advancedTools"));
    add(tools, kFirmwareUpgrade, app::ids::kMenuFirmwareUpgrade,
        [this] { tab1_->FirmwareUpgrade(); });
    add(tools, kAddressing, app::ids::kMenuAddressingProcedure, [this] { tab1_->Addressing(); });
    add(tools, kDriverInformation, app::ids::kMenuDriverInformation,
        [this] { tab1_->DriverInformation(); });
    add(tools, kChangePassword, app::ids::kMenuChangePassword,
        [this] { tab1_->ChangePasswords(); });
    add(tools, kServiceFile, app::ids::kMenuServiceFile, [this] { tab1_->ServiceFile(); });
    tools->addSeparator();
    add(tools, kPirSensor, app::ids::kMenuPirSensor, [this] { tab1_->PirSensor(); });
    add(tools, kLightPower, app::ids::kMenuLightPower, [this] { tab1_->LightPower(); });

    QMenu* help = menuBar()->addMenu(UiText(app::ids::kMenuHelp));
    add(help, kHelp, app::ids::kMenuHelp, [this] {
        CDlgHelp dialog(this);
        dialog.exec();
    });
    help->addSeparator();
    add(help, kAbout, app::ids::kMenuAbout, [this] {
        CDlgAbout dialog(this);
        dialog.exec();
    });
}

// Linear search over the recorded actions; nullptr for a command that BuildMenus never added.
QAction* CDlgMain::Action(Command command) const {
    for (size_t i = 0; i < actionCount_; ++i) {
        if (actions_[i].command == command) {
            return actions_[i].action;
        }
    }
    return nullptr;
}

bool CDlgMain::Start() {
    // The first tab is already current at this point, so this call focuses its list and updates
    // the controls directly.
    SelectTab(0);
    // If the scan thread can't start, the error is shown and nothing else runs: the library stays
    // unloaded, started_ stays false and the window stays hidden.
    if (!registry_.StartScanThread(tab1_->Sink())) {
        boxes_.ShowId(QtMessageBoxes::Owner(this), app::ids::kCommThreadFailed,
                      app::MessageIcon::Error);
        return false;
    }
    config::LoadConfigLibrary(library_, boxes_);
    started_ = true;
    tab2_->Refill();
    show();
    tab1_->InitialLoad();
    UpdateControls();
    return true;
}

void CDlgMain::SelectTab(int index) {
    // A different index makes setCurrentIndex emit currentChanged, which re-enters SelectTab with
    // that index now current. The focus and refresh below therefore run once, in that nested call.
    if (tabs_->currentIndex() != index) {
        tabs_->setCurrentIndex(index);  // comes back here through currentChanged
        return;
    }
    // Index 1 is the configurations tab; it is refilled on every visit before its list takes
    // focus.
    if (index == 1) {
        tab2_->Refill();
        tab2_->FocusList();
    } else {
        tab1_->FocusList();
    }
    UpdateControls();
}

void CDlgMain::UpdateControls() {
    // Any index other than 0, including -1 for no tab, counts as the configurations tab.
    const auto tab =
        tabs_->currentIndex() == 0 ? ops::MainTab::Luminaires : ops::MainTab::Configurations;
    const auto availability = ops::ControlAvailability::Evaluate(tab1_->Query(), tab);
    // The buttons are applied only when Evaluate returns a set; otherwise the first tab's buttons
    // keep their state.
    if (availability.buttons) {
        tab1_->ApplyButtons(*availability.buttons);
    }
    const auto& c = availability.commands;
    const std::array<std::pair<Command, bool>, 7> commands{{
        {kFirmwareUpgrade, c.firmwareUpgrade},
        {kAddressing, c.addressing},
        {kDriverInformation, c.driverInformation},
        {kChangePassword, c.changePassword},
        {kPirSensor, c.pirSensor},
        {kLightPower, c.lightPower},
        {kServiceFile, c.serviceFile},
    }};
    // Only the seven tool commands are set here, so Exit, Help and About are never disabled.
    for (const auto& [command, enabled] : commands) {
        Action(command)->setEnabled(enabled);
    }
}

void CDlgMain::keyPressEvent(QKeyEvent* event) {
    // Reaches here only when the focused control had no use for the key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CDlgMain::SaveLibrary() {
    config::SaveConfigLibrary(library_, boxes_, nullptr);
}

}  // namespace ui
