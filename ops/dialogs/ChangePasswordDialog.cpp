/*
 * Checks the change-password fields in a fixed order. It returns the first refusal with the field
 * to focus, or nothing when the new password is non-empty and equals its repeat.
 */
#include "ops/dialogs/ChangePasswordDialog.h"

#include "app/StringIds.h"
#include "app/StringTable.h"

namespace ops {

std::optional<Refusal> ChangePasswordDialog::Check(std::string_view newPassword,
                                                   std::string_view repeatPassword) {
    if (newPassword.empty()) {
        return Refusal{app::StringTable::Load(app::ids::kPasswordEmpty), NewPassword};
    }
    if (repeatPassword.empty()) {
        return Refusal{app::StringTable::Load(app::ids::kPasswordEmpty), RepeatPassword};
    }
    // A mismatch puts the focus back on the new-password field.
    if (newPassword != repeatPassword) {
        return Refusal{app::StringTable::Load(app::ids::kPasswordsDiffer), NewPassword};
    }
    return std::nullopt;
}

}  // namespace ops
