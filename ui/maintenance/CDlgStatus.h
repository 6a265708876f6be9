#pragma once

#include <QDialog>

#include "ui/maintenance/StatusFieldView.h"

class QTimer;

namespace ops {
class StatusDialog;
}

namespace ui {

class CCtrlWorkTimeChart;

// "Luminaire status", the full face: the service dates, mode times, sensor
// activations and the work time per level (numbers and chart), refreshed
// four times a second from what the list's poll keeps current. A tick
// rewrites only the fields whose text changed, so nothing flickers.
class CDlgStatus final : public QDialog {
    Q_OBJECT
public:
    CDlgStatus(QWidget* parent, ops::StatusDialog& dialog);

    // One tick of the refresh (the timer runs it).
    void Refresh();

private:
    ops::StatusDialog& dialog_;
    StatusFieldView fields_;
    CCtrlWorkTimeChart* chart_;
    QTimer* timer_;
};

}  // namespace ui
