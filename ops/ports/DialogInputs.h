#pragma once

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace ops {

// What the small value dialogs return after OK.

struct LoginInput {
    std::string password;
    bool operator==(const LoginInput&) const = default;
};

struct ChangePasswordInput {
    std::string oldPassword;
    std::string newPassword;
    bool operator==(const ChangePasswordInput&) const = default;
};

// The name dialog's fields: what it is given to start with, and what it
// returns.
struct NameInput {
    std::string name;
    std::string description;
    bool operator==(const NameInput&) const = default;
};

struct DateTimeInput {
    platform::DateTime value;
    bool daylightSaving = false;
    bool operator==(const DateTimeInput&) const = default;
};

}  // namespace ops
