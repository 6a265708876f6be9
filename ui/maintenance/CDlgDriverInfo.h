#pragma once

#include <QDialog>
#include <vector>

#include "ops/maintenance/DriverInformationDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {

// "Driver information": a driver and a parameter with "Get" for one value,
// and the whole parameter table of the chosen driver with names and
// formatted values, which "Copy to clipboard" hands on as text.
class CDlgDriverInfo final : public QDialog {
    Q_OBJECT
public:
    CDlgDriverInfo(QWidget* parent, ops::DriverInformationDialog& dialog);
    static void Show(QWidget* parent, ops::DriverInformationDialog& dialog);

    void Get();
    // Reads every parameter of the chosen driver under a wait window.
    void ReadAll();
    void CopyToClipboard();

private:
    uint8_t ChosenDriver() const;
    // The table and its caption, for the chosen driver.
    void ShowTable(std::vector<ops::DriverParameterRow> rows);

    ops::DriverInformationDialog& dialog_;
    QComboBox* driver_;
    QComboBox* parameter_;
    QLabel* result_;
    QLabel* tableCaption_;
    QTableWidget* table_;
    QPushButton* copy_;
    std::vector<ops::DriverParameterRow> rows_;
};

}  // namespace ui
