/*
 * Declares the "Set name" dialog, which is built and shown modally through Ask.
 */
#pragma once

#include <optional>

#include "ops/ports/DialogInputs.h"
#include "ui/dialogs/ValueDialog.h"

class QPlainTextEdit;

namespace ui {

// "Set name": the luminaire's name and its multi-line description.
class CDlgName final : public ValueDialog {
    Q_OBJECT
public:
    CDlgName(QWidget* parent, app::MessageBoxService& boxes, int level,
             const ops::NameInput& current);
    // Returns nullopt on Cancel, and otherwise the name and description as typed.
    static std::optional<ops::NameInput> Ask(QWidget* parent, app::MessageBoxService& boxes,
                                             int level, const ops::NameInput& current);

private:
    bool Validate() override;
    ops::NameInput Input() const;

    // The level that Validate passes to the name check.
    int level_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
};

}  // namespace ui
