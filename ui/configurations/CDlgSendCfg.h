#pragma once

#include <QDialog>
#include <memory>

class QTreeWidget;

namespace app {
class MessageBoxService;
}
namespace ops {
class SendConfigurationDialog;
}

namespace ui {

class CCtrlListEx;
class ConfigListModel;
class QtDialogs;

// "Send configuration to luminaires": the library to choose from (a double
// click shows a configuration view only) and the selected luminaires it will
// go to. OK hands the chosen configuration back through the dialog's half.
class CDlgSendCfg final : public QDialog {
    Q_OBJECT
public:
    CDlgSendCfg(QWidget* parent, app::MessageBoxService& boxes,
                ops::SendConfigurationDialog& dialog);
    ~CDlgSendCfg() override;

    static bool Ask(QWidget* parent, app::MessageBoxService& boxes,
                    ops::SendConfigurationDialog& dialog);

    CCtrlListEx& Configurations() { return *configurations_; }
    QTreeWidget& Luminaires() { return *luminaires_; }

private:
    void Ok();

    app::MessageBoxService& boxes_;
    ops::SendConfigurationDialog& dialog_;
    std::unique_ptr<QtDialogs> dialogs_;
    ConfigListModel* model_;
    CCtrlListEx* configurations_;
    QTreeWidget* luminaires_;
};

}  // namespace ui
