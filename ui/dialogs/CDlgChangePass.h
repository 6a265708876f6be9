#pragma once

#include <array>
#include <optional>

#include "ops/ports/DialogInputs.h"
#include "ui/dialogs/ValueDialog.h"

namespace ui {

// "Change password": old, new and repeated new password.
class CDlgChangePass final : public ValueDialog {
    Q_OBJECT
public:
    CDlgChangePass(QWidget* parent, app::MessageBoxService& boxes);
    static std::optional<ops::ChangePasswordInput> Ask(QWidget* parent,
                                                       app::MessageBoxService& boxes);

private:
    bool Validate() override;
    std::array<QLineEdit*, 3> fields_;  // by ops::ChangePasswordDialog::Field
};

}  // namespace ui
