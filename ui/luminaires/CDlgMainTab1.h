#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "config/ConfigLibrary.h"
#include "link/AnswerSink.h"
#include "link/LuminaireRegistry.h"
#include "ops/configurations/SendConfigurationDialog.h"
#include "ops/luminaires/ListView.h"
#include "ops/luminaires/LuminaireListModel.h"
#include "ops/main/ControlAvailability.h"
#include "ops/ports/Ports.h"

class QProgressBar;
class QPushButton;
class QTimer;

namespace app {
class MessageBoxService;
}

namespace ui {

class CCtrlListEx;
class CDlgMain;
class LuminaireTableModel;
class QtDialogs;
class QtFileChooser;
class QtProgressWindows;

// "Luminaires": the list of connected luminaires and the buttons of every
// action on the selected ones. The list's rules and every action live in
// ops/; this page draws the list, forwards clicks, the 100 ms timer and the
// communication threads' answers, and runs one flow per button.
class CDlgMainTab1 final : public QWidget, public ops::ListView, public lnk::AnswerSink {
    Q_OBJECT
public:
    CDlgMainTab1(CDlgMain& main, lnk::LuminaireRegistry& registry, config::ConfigLibrary& library,
                 app::MessageBoxService& boxes);
    ~CDlgMainTab1() override;

    lnk::AnswerSink* Sink() { return this; }
    // The first scan under the splash window.
    void InitialLoad();
    // Stops the poll and ignores answers from now on (the window closes).
    void Shutdown();
    void FocusList();

    ops::SelectionQuery Query() const { return list_.Query(); }
    void ApplyButtons(const ops::ControlAvailability::Buttons& buttons);
    ops::LuminaireListModel& List() { return list_; }
    CCtrlListEx& ListControl() { return *view_; }
    ops::Ports Ports();

    // The buttons, as a user presses them.
    void Rescan();
    void Login();
    void LuminaireStatus();
    void SetName();
    void SetDateTime();
    void SetupLuminaires();
    void SendConfiguration();
    void Blink();
    void ForceOn();
    void ForceOff();
    // The main window's commands on the selection.
    void FirmwareUpgrade();
    void Addressing();
    void DriverInformation();
    void ChangePasswords();
    void ServiceFile();
    void PirSensor();
    void LightPower();

    // ops::ListView
    app::OwnerWindow Owner() const override;
    void RowsReset() override;
    void RowChanged(int row) override;
    void UpdateControls() override;
    void ShowProgress(int range) override;
    void StepProgress() override;
    void HideProgress() override;

    // lnk::AnswerSink: from communication threads, queued onto this thread.
    void PostAnswer(const lnk::AnswerNotice& notice) override;

    enum Button : int {
        kSelectAll,
        kDeselectAll,
        kRescan,
        kLogin,
        kStatus,
        kSetName,
        kSetDateTime,
        kSetup,
        kSend,
        kBlink,
        kForceOn,
        kForceOff,
        kButtonCount
    };
    QPushButton* ButtonAt(Button button) const { return buttons_.at(button); }

private:
    void BuildLayout();
    void SyncSelection();
    void SizeColumns();
    // The selected rows, top to bottom, with the texts the send dialog shows.
    std::vector<ops::SelectedLuminaire> SelectedLuminaires() const;

    CDlgMain& main_;
    lnk::LuminaireRegistry& registry_;
    config::ConfigLibrary& library_;
    app::MessageBoxService& boxes_;
    ops::LuminaireListModel list_;
    std::unique_ptr<QtDialogs> dialogs_;
    std::unique_ptr<QtFileChooser> files_;
    std::unique_ptr<QtProgressWindows> windows_;
    LuminaireTableModel* model_;
    CCtrlListEx* view_;
    QProgressBar* progress_;
    QTimer* timer_;
    std::array<QPushButton*, kButtonCount> buttons_{};
    bool syncing_ = false;
    bool shutDown_ = false;
};

}  // namespace ui
