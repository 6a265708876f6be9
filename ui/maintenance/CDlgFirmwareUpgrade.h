#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ops {
class UpgradeDialog;
}

namespace ui {

// "Firmware upgrade": the current firmware and the chosen image (name,
// version, size and marker, and whether it fits) before anything is sent;
// "Upgrade" runs the upgrade on the dialog's bar with the blocks written and
// the time left, and fills in the bootloader as it answers. While it runs
// the dialog can't be closed: a half-written luminaire must be finished.
class CDlgFirmwareUpgrade final : public QDialog {
    Q_OBJECT
public:
    CDlgFirmwareUpgrade(QWidget* parent, ops::UpgradeDialog& dialog);
    // True after OK: the upgrade ran.
    static bool Run(QWidget* parent, ops::UpgradeDialog& dialog);

    void PressUpgrade();
    bool Running() const { return running_; }

    void reject() override;

private:
    ops::UpgradeDialog& dialog_;
    QLabel* hint_;
    QProgressBar* bar_;
    QLabel* caption_;
    QLabel* bootName_;
    QLabel* bootVersion_;
    QPushButton* upgrade_;
    QPushButton* cancel_;
    bool running_ = false;
};

}  // namespace ui
