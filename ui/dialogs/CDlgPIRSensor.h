#pragma once

#include <QDialog>

class QLabel;

namespace ops {
class PirSensorDialog;
}

namespace ui {

// "PIR sensor": the sensor's maximal value, kept current by the list's poll,
// and "Reset".
class CDlgPIRSensor final : public QDialog {
    Q_OBJECT
public:
    CDlgPIRSensor(QWidget* parent, ops::PirSensorDialog& dialog);
    static void Show(QWidget* parent, ops::PirSensorDialog& dialog);

private:
    ops::PirSensorDialog& dialog_;
    QLabel* value_;
};

}  // namespace ui
