#pragma once

#include <optional>
#include <string_view>

#include "ops/dialogs/Refusal.h"

namespace ops {

// The rules of the "Change password" dialog's OK. Its fields take what a
// login password field takes (LoginDialog::AcceptsPasswordText).
class ChangePasswordDialog {
public:
    enum Field : int { OldPassword = 0, NewPassword = 1, RepeatPassword = 2 };

    // In order: an empty new password, an empty repeat, a repeat that
    // differs (exactly) from the new one. The old password may be empty.
    static std::optional<Refusal> Check(std::string_view newPassword,
                                        std::string_view repeatPassword);
};

}  // namespace ops
