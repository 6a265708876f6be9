#pragma once

#include <optional>
#include <string_view>

#include "ops/dialogs/Refusal.h"

namespace ops {

// The rules of the "Login" dialog's one password field.
class LoginDialog {
public:
    enum Field : int { Password = 0 };
    static constexpr size_t kPasswordMaxLength = 4;

    // What a password field takes as typed: digits only, at most four.
    static bool AcceptsPasswordText(std::string_view text);
    // OK: refuses an empty password ("Password can't be empty.").
    static std::optional<Refusal> Check(std::string_view password);
};

}  // namespace ops
