#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "config/ConfigLibrary.h"
#include "ops/configurations/ConfigurationsPage.h"

class QPushButton;

namespace app {
class MessageBoxService;
}

namespace ui {

class CCtrlListEx;
class CDlgMain;
class ConfigListModel;
class QtDialogs;
class QtFileChooser;

// "Defined configurations": the configuration library, newest first, with
// Add, Edit, Remove, "Save in file" and "Load from file". Every rule lives in
// ops::ConfigurationsPage; this page draws its rows and buttons and forwards
// clicks. The library is saved after every change.
class CDlgMainTab2 final : public QWidget {
    Q_OBJECT
public:
    CDlgMainTab2(CDlgMain& main, config::ConfigLibrary& library, app::MessageBoxService& boxes);
    ~CDlgMainTab2() override;

    // Rebuilds the list from the library and selects the first row.
    void Refill();
    void FocusList();

    enum Button : int { kAdd, kEdit, kRemove, kSaveInFile, kLoadFromFile, kButtonCount };
    QPushButton* ButtonAt(Button button) const { return buttons_.at(button); }
    CCtrlListEx& ListControl() { return *view_; }
    ops::ConfigurationsPage& Page() { return *page_; }

    // The buttons, as a user presses them.
    void Add();
    void Edit();
    void Remove();
    void SaveInFile();
    void LoadFromFile();

private:
    void BuildLayout();
    // Shows the page's rows and selection and sets the buttons.
    void ShowRows();
    void UpdateButtons();

    std::unique_ptr<QtDialogs> dialogs_;
    std::unique_ptr<QtFileChooser> files_;
    std::unique_ptr<ops::ConfigurationsPage> page_;
    ConfigListModel* model_;
    CCtrlListEx* view_;
    std::array<QPushButton*, kButtonCount> buttons_{};
    bool showing_ = false;
};

}  // namespace ui
