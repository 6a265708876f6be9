#pragma once

#include <optional>

#include "ops/ports/DialogInputs.h"
#include "ui/dialogs/ValueDialog.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QTimeEdit;

namespace ops {
class DateDialog;
}

namespace ui {

// "Set date and time": the luminaire's running clock (one luminaire), the
// date and time pickers, daylight saving and "Get from system".
class CDlgDate final : public ValueDialog {
    Q_OBJECT
public:
    CDlgDate(QWidget* parent, app::MessageBoxService& boxes, int level, ops::DateDialog& dialog);
    // Nothing after Cancel, or when the luminaire's clock could not be read
    // (the flow has said why).
    static std::optional<ops::DateTimeInput> Ask(QWidget* parent, app::MessageBoxService& boxes,
                                                 int level, ops::DateDialog& dialog);

private:
    bool Validate() override;
    void ShowTexts();
    void SetPickers();

    int level_;
    ops::DateDialog& dialog_;
    QLabel* dateText_;
    QLabel* timeLabel_;
    QLabel* timeText_;
    QDateEdit* date_;
    QTimeEdit* time_;
    QCheckBox* daylightSaving_;
    std::optional<ops::DateTimeInput> result_;
};

}  // namespace ui
