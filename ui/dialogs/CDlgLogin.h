/*
 * Declares the login dialog: Ask returns the entered password after OK, or nothing after Cancel.
 */
#pragma once

#include <optional>

#include "ops/ports/DialogInputs.h"
#include "ui/dialogs/ValueDialog.h"

namespace ui {

// "Login": one password field.
class CDlgLogin final : public ValueDialog {
    Q_OBJECT
public:
    CDlgLogin(QWidget* parent, app::MessageBoxService& boxes);
    static std::optional<ops::LoginInput> Ask(QWidget* parent, app::MessageBoxService& boxes);

private:
    bool Validate() override;
    // Read by Validate and Ask.
    QLineEdit* password_;
};

}  // namespace ui
