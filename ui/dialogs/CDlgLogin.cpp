/*
 * A login dialog with one password field. Validate asks ops::LoginDialog::Check about the text,
 * and Ask returns the text after OK.
 */
#include "ui/dialogs/CDlgLogin.h"

#include <QLineEdit>

#include "app/StringIds.h"
#include "ops/dialogs/LoginDialog.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgLogin::CDlgLogin(QWidget* parent, app::MessageBoxService& boxes)
    : ValueDialog(parent, UiText(app::ids::kButtonLogin), boxes),
      password_(MakePasswordField(this, QStringLiteral("password"))) {
    setObjectName(QStringLiteral("CDlgLogin"));
    AddRow(UiText(app::ids::kLabelEnterPassword), password_);
    // The cursor starts in the only field.
    password_->setFocus();
}

bool CDlgLogin::Validate() {
    // Any refusal points back at the password field.
    if (auto refusal = ops::LoginDialog::Check(FromQ(password_->text()))) {
        RefuseText(refusal->message, password_);
        return false;
    }
    return true;
}

std::optional<ops::LoginInput> CDlgLogin::Ask(QWidget* parent, app::MessageBoxService& boxes) {
    CDlgLogin dialog(parent, boxes);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return ops::LoginInput{FromQ(dialog.password_->text())};
}

}  // namespace ui
