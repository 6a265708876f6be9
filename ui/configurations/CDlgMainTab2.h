#pragma once

#include <QWidget>

#include "config/ConfigLibrary.h"

class QTreeWidget;

namespace app {
class MessageBoxService;
}

namespace ui {

class CDlgMain;

// "Defined configurations": the configuration library, newest first.
class CDlgMainTab2 final : public QWidget {
    Q_OBJECT
public:
    CDlgMainTab2(CDlgMain& main, config::ConfigLibrary& library, app::MessageBoxService& boxes);

    // Fills the list from the library again.
    void Refill();
    void FocusList();

private:
    CDlgMain& main_;
    config::ConfigLibrary& library_;
    app::MessageBoxService& boxes_;
    QTreeWidget* list_;
};

}  // namespace ui
