#pragma once

#include <QDialog>

#include "ui/maintenance/StatusFieldView.h"

namespace ops {
class StatusDialog;
}

namespace ui {

class CCtrlWorkTimeChart;

// "Luminaire status", the basic face: what the handler read, as read, with
// the work time per level beside it; "More >" opens the full dialog on top.
class CDlgStatusBasic final : public QDialog {
    Q_OBJECT
public:
    CDlgStatusBasic(QWidget* parent, ops::StatusDialog& dialog);
    static void Show(QWidget* parent, ops::StatusDialog& dialog);

    // "More >": the full dialog, modal, until "Back".
    void ShowMore();

private:
    ops::StatusDialog& dialog_;
    StatusFieldView fields_;
    CCtrlWorkTimeChart* chart_;
};

}  // namespace ui
