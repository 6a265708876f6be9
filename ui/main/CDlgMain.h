#pragma once

#include <QMainWindow>
#include <array>

#include "config/ConfigLibrary.h"
#include "link/LuminaireRegistry.h"

class QAction;
class QTabWidget;

namespace app {
class MessageBoxService;
}

namespace ui {

class CDlgMainTab1;
class CDlgMainTab2;

// The program's one top-level window: the two tabs, the menu and the enabled
// state of every button and command. Owns the luminaire registry and the
// configuration library; on close it saves the library and stops every
// thread before anything else goes.
class CDlgMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit CDlgMain(app::MessageBoxService& boxes);
    ~CDlgMain() override;

    // Starts the registry, loads the library, shows the window and runs the
    // first scan under the splash. False (after its message) when the
    // program can't go on.
    bool Start();

    // Re-evaluates which buttons and commands are enabled.
    void UpdateControls();
    void SelectTab(int index);

    CDlgMainTab1& LuminairesTab() { return *tab1_; }
    CDlgMainTab2& ConfigurationsTab() { return *tab2_; }
    lnk::LuminaireRegistry& Registry() { return registry_; }
    config::ConfigLibrary& Library() { return library_; }

    // Menu commands by their classic ids, for tests and the enable rules.
    enum Command : int {
        kExit = 32771,
        kFirmwareUpgrade = 32772,
        kAddressing = 32773,
        kDriverInformation = 32774,
        kChangePassword = 32775,
        kPirSensor = 32776,
        kLightPower = 32777,
        kServiceFile = 32778,
        kHelp = 32779,
        kAbout = 32780,
    };
    QAction* Action(Command command) const;

protected:
    // Esc closes the window, as the close box does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();
    void SaveLibrary();

    app::MessageBoxService& boxes_;
    config::ConfigLibrary library_;
    lnk::LuminaireRegistry registry_;  // stopped before the tabs go
    QTabWidget* tabs_;
    CDlgMainTab1* tab1_;
    CDlgMainTab2* tab2_;
    struct CommandAction {
        Command command;
        QAction* action;
    };
    std::array<CommandAction, 10> actions_{};
    size_t actionCount_ = 0;
    bool started_ = false;
};

}  // namespace ui
