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

// The dialogs' exact texts; comparisons are by whole string, so any change of wording fails these
// tests.
constexpr const char* kEmpty = "Password can't be empty.";
constexpr const char* kDiffer = "Both new passwords must be the same.";
constexpr const char* kNameEmpty = "Luminaire name can't be empty, please enter name.";
constexpr const char* kIncompatible = "Error - version incompatibility.";

TEST(PasswordField, TakesOnlyUpToFourDigits) {
    // The empty text passes here; emptiness is refused only by Check. Leading zeros are kept as
    // digits.
    for (const char* text : {"", "0", "1234", "0007"}) {
        EXPECT_TRUE(ops::LoginDialog::AcceptsPasswordText(text)) << text;
    }
    // More than four digits, letters, a leading space, a decimal point or a sign are each refused.
    for (const char* text : {"12345", "12a4", "abcd", " 123", "12.3", "-1"}) {
        EXPECT_FALSE(ops::LoginDialog::AcceptsPasswordText(text)) << text;
    }
}

TEST(LoginDialog, RefusesOnlyAnEmptyPassword) {
    // Refusal compares both message and field, so the field named by the refusal is checked too.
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
    // Order: an empty new password wins over everything, then an empty repeat, then a mismatch; a
    // mismatch, even of length, is reported on the new-password field, not the repeat.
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

// A text the luminaire's 8-bit field can't carry would arrive as an empty
// field while the program reports success: the dialog stays open instead,
// with the field selected. The command line uses the same check.
TEST(NameDialog, TextsTheLuminaireCannotCarryAreRefusedInTheirField) {
    using D = ops::NameDialog;
    // Exactly at the limits: 24 name characters and 240 description characters are accepted, one
    // more is refused with the count in the message.
    const std::string name24(24, 'n');
    const std::string description240(240, 'd');
    struct Case {
        const char* what;
        std::string name;
        std::string description;
        std::optional<Refusal> refusal;
    };
    // A refusal quotes a character the luminaire's set cannot hold; a byte that is not UTF-8 is
    // quoted as its escape. Line breaks in the description are accepted.
    const Case cases[] = {
        {"Polish letters", "\xC5\x81\xC3\xB3\x64\xC5\xBA 1", "",
         Refusal{"The luminaire name can't be sent: the luminaire's character set has no "
                 "\"\xC5\x81\".",
                 D::Name}},
        {"Western letters", "Caf\xC3\xA9 \xE2\x82\xAC 1",
         "Stra\xC3\x9F"
         "e",
         std::nullopt},
        {"longest name", name24, description240, std::nullopt},
        {"name too long", name24 + "n", "",
         Refusal{"The luminaire name is too long: 25 characters, at most 24.", D::Name}},
        {"description too long", "Lamp", description240 + "d",
         Refusal{"The luminaire description is too long: 241 characters, at most 240.",
                 D::Description}},
        {"an arrow in the description", "Lamp", "A \xE2\x86\x92 B",
         Refusal{"The luminaire description can't be sent: the luminaire's character set has "
                 "no \"\xE2\x86\x92\".",
                 D::Description}},
        {"bytes that are not UTF-8", "Lamp \xFF", "",
         Refusal{"The luminaire name can't be sent: the luminaire's character set has no "
                 "\"\\xFF\".",
                 D::Name}},
        {"a multi-line description", "Lamp", "Line 1\r\nLine 2", std::nullopt},
    };
    for (const auto& c : cases) {
        // Check at level 4 and CheckTexts alone must agree, so the full level adds no refusal of
        // its own.
        EXPECT_EQ(D::Check({c.name, c.description}, 4), c.refusal) << c.what;
        EXPECT_EQ(D::CheckTexts({c.name, c.description}), c.refusal) << c.what;
    }
    // The texts come before the level: the engineer can fix them first.
    EXPECT_EQ(D::Check({name24 + "n", ""}, 3)->field, D::Name);
}

TEST(NameDialog, BlankNamesAndOlderFirmwareAreRefused) {
    using D = ops::NameDialog;
    struct Case {
        const char* name;
        int level;
        std::optional<Refusal> refusal;
    };
    // Whitespace-only names, tabs and newlines included, count as empty. Below level 4 a valid
    // name is refused with kNoField, so no field is named.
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
    // Position keeps the track bar between 10 and 100: 5 is raised to 10, 255 lowered to 100,
    // values inside pass unchanged.
    EXPECT_EQ(ops::LightPowerDialog::Position(5), 10);
    EXPECT_EQ(ops::LightPowerDialog::Position(70), 70);
    EXPECT_EQ(ops::LightPowerDialog::Position(255), 100);
    EXPECT_EQ(ops::LightPowerDialog::ValueText(70), "70 %");
}

}  // namespace
