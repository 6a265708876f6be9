// What makes OK refuse in the login, change-password, name and date
// dialogs, with which message and which field.

#include <gtest/gtest.h>

#include <optional>

#include "ops/dialogs/ChangePasswordDialog.h"
#include "ops/dialogs/LightPowerDialog.h"
#include "ops/dialogs/LoginDialog.h"
#include "ops/dialogs/NameDialog.h"

namespace {

using ops::Refusal;

constexpr const char* kEmpty = "Password can't be empty.";
constexpr const char* kDiffer = "Both new passwords must be the same.";
constexpr const char* kNameEmpty = "Luminaire name can't be empty, please enter name.";
constexpr const char* kIncompatible = "Error - version incompatibility.";

TEST(PasswordField, TakesOnlyUpToFourDigits) {
    for (const char* text : {"", "0", "1234", "0007"}) {
        EXPECT_TRUE(ops::LoginDialog::AcceptsPasswordText(text)) << text;
    }
    for (const char* text : {"12345", "12a4", "abcd", " 123", "12.3", "-1"}) {
        EXPECT_FALSE(ops::LoginDialog::AcceptsPasswordText(text)) << text;
    }
}

TEST(LoginDialog, RefusesOnlyAnEmptyPassword) {
    EXPECT_EQ(ops::LoginDialog::Check(""), (Refusal{kEmpty, ops::LoginDialog::Password}));
    EXPECT_EQ(ops::LoginDialog::Check("1"), std::nullopt);
}

TEST(ChangePasswordDialog, RefusalsInOrderWithTheirFields) {
    using D = ops::ChangePasswordDialog;
    struct Case {
        const char* newPassword;
        const char* repeat;
        std::optional<Refusal> refusal;
    };
    const Case cases[] = {
        {"", "", Refusal{kEmpty, D::NewPassword}},
        {"", "1234", Refusal{kEmpty, D::NewPassword}},
        {"1234", "", Refusal{kEmpty, D::RepeatPassword}},
        {"1234", "1235", Refusal{kDiffer, D::NewPassword}},  // one digit apart
        {"1234", "123", Refusal{kDiffer, D::NewPassword}},
        {"1234", "1234", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D::Check(c.newPassword, c.repeat), c.refusal) << c.newPassword << "/" << c.repeat;
    }
}

TEST(NameDialog, BlankNamesAndOlderFirmwareAreRefused) {
    using D = ops::NameDialog;
    struct Case {
        const char* name;
        int level;
        std::optional<Refusal> refusal;
    };
    const Case cases[] = {
        {"", 4, Refusal{kNameEmpty, D::Name}},
        {"   ", 4, Refusal{kNameEmpty, D::Name}},
        {"\t\n", 4, Refusal{kNameEmpty, D::Name}},
        {"   ", 3, Refusal{kNameEmpty, D::Name}},  // the name is checked first
        {" Lamp 1 ", 4, std::nullopt},             // spaces kept as typed
        {"Lamp", 3, Refusal{kIncompatible, Refusal::kNoField}},
        {"Lamp", 0, Refusal{kIncompatible, Refusal::kNoField}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D::Check({c.name, "any"}, c.level), c.refusal)
            << "'" << c.name << "' level " << c.level;
    }
}

TEST(LightPowerDialog, TrackBarRangeAndText) {
    EXPECT_EQ(ops::LightPowerDialog::Position(5), 10);
    EXPECT_EQ(ops::LightPowerDialog::Position(70), 70);
    EXPECT_EQ(ops::LightPowerDialog::Position(255), 100);
    EXPECT_EQ(ops::LightPowerDialog::ValueText(70), "70 %");
}

}  // namespace
