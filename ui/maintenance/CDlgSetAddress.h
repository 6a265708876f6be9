#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QProgressBar;

namespace ops {
class AddressingDialog;
}

namespace ui {

// "Addressing procedure": the number of drivers to expect and OK, which runs
// the luminaire's procedure on the dialog's bar (up to 120 s). It closes
// after a success and stays open after a failure, so that another number
// can be tried; while it runs it can't be closed.
class CDlgSetAddress final : public QDialog {
    Q_OBJECT
public:
    CDlgSetAddress(QWidget* parent, ops::AddressingDialog& dialog);
    // True after the procedure succeeded.
    static bool Run(QWidget* parent, ops::AddressingDialog& dialog);

    void PressOk();
    void reject() override;

private:
    ops::AddressingDialog& dialog_;
    QComboBox* count_;
    QProgressBar* bar_;
    QDialogButtonBox* buttons_;
    bool running_ = false;
};

}  // namespace ui
