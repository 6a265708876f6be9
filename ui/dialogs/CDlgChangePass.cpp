/*
 * A password change dialog built on ValueDialog with three password fields, indexed by
 * ops::ChangePasswordDialog::Field. Validate has ops::ChangePasswordDialog::Check rule on the new
 * and repeated text. Ask returns only the old and new passwords after OK.
 */
#include "ui/dialogs/CDlgChangePass.h"

#include <QLineEdit>

#include "app/StringIds.h"
#include "ops/dialogs/ChangePasswordDialog.h"
#include "ui/ports/UiText.h"

namespace ui {

using Field = ops::ChangePasswordDialog::Field;

// The order of the fields must follow the Field values, because fields_ is indexed by them.
CDlgChangePass::CDlgChangePass(QWidget* parent, app::MessageBoxService& boxes)
    : ValueDialog(parent, UiText(app::ids::kChangePasswordTitle), boxes),
      fields_{MakePasswordField(this, QStringLiteral("oldPassword")),
              MakePasswordField(this, QStringLiteral("newPassword")),
              MakePasswordField(this, QStringLiteral("repeatPassword"))} {
    setObjectName(QStringLiteral("CDlgChangePass"));
    AddRow(UiText(app::ids::kLabelOldPassword), fields_[Field::OldPassword]);
    AddRow(UiText(app::ids::kLabelNewPassword), fields_[Field::NewPassword]);
    AddRow(UiText(app::ids::kLabelRepeatPassword), fields_[Field::RepeatPassword]);
}

bool CDlgChangePass::Validate() {
    // Only the new and repeated passwords are checked; the old one is not passed.
    if (auto refusal =
            ops::ChangePasswordDialog::Check(FromQ(fields_[Field::NewPassword]->text()),
                                             FromQ(fields_[Field::RepeatPassword]->text()))) {
        // A negative field in the refusal means no field is named, so RefuseText gets nullptr.
        QWidget* field = refusal->field >= 0 ? fields_.at(refusal->field) : nullptr;
        RefuseText(refusal->message, field);
        return false;
    }
    return true;
}

std::optional<ops::ChangePasswordInput> CDlgChangePass::Ask(QWidget* parent,
                                                            app::MessageBoxService& boxes) {
    CDlgChangePass dialog(parent, boxes);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The repeated password is not returned.
    return ops::ChangePasswordInput{FromQ(dialog.fields_[Field::OldPassword]->text()),
                                    FromQ(dialog.fields_[Field::NewPassword]->text())};
}

}  // namespace ui
