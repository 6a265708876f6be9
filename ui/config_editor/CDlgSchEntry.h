#pragma once

#include "ui/dialogs/ValueDialog.h"

class QComboBox;
class QSpinBox;
class QTimeEdit;

namespace ops {
class SchedulerEntryDialog;
}

namespace ui {

// "Scheduler entry": the start time, the mode the luminaire's sensors allow
// and the level of a FIX entry. OK runs the dialog half's checks (level in
// range, no other entry at the same time) and focuses the refused field.
class CDlgSchEntry final : public ValueDialog {
    Q_OBJECT
public:
    CDlgSchEntry(QWidget* parent, app::MessageBoxService& boxes, ops::SchedulerEntryDialog& dialog);

    static bool Ask(QWidget* parent, app::MessageBoxService& boxes,
                    ops::SchedulerEntryDialog& dialog);

protected:
    bool Validate() override;

private:
    void ModeChosen(int item);

    ops::SchedulerEntryDialog& dialog_;
    QTimeEdit* time_;
    QComboBox* mode_;
    QSpinBox* level_;
};

}  // namespace ui
