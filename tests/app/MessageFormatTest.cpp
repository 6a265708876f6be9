/*
 * Checks that message formatting fills numbered inserts of the form %n!format! and, by id, the
 * program's own strings. Each row calls the formatter while the suite is instantiated and keeps
 * the output; one test per row compares it with the expected text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/MessageFormat.h"
#include "app/StringIds.h"

namespace {

using app::FormatMessageId;
using app::FormatMessageText;
namespace ids = app::ids;

struct FormatRow {
    // The row name becomes the test name, so it must be unique and usable as an identifier.
    const char* name;
    // The actual text is computed once, when the parameter list is built, before any test runs.
    std::string actual;
    std::string expected;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const FormatRow& row, std::ostream* os) {
    *os << row.name;
}

class MessageFormat : public ::testing::TestWithParam<FormatRow> {};

TEST_P(MessageFormat, GivesTheText) {
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

// For example, -1 under !u! gives 4294967295 because it wraps to 32 bits; %% gives one percent
// sign; an insert with no argument stays as written; and inserted text is not formatted again.
INSTANTIATE_TEST_SUITE_P(
    App, MessageFormat,
    ::testing::Values(
        FormatRow{"TextInsert", FormatMessageText("Luminaire: %1!s!", {"Lamp 1"}),
                  "Luminaire: Lamp 1"},
        FormatRow{"UnsignedInsert", FormatMessageText("Code: %2!u!", {"x", 650}), "Code: 650"},
        FormatRow{"UnsignedWrapsTo32Bits", FormatMessageText("%1!u!", {-1}), "4294967295"},
        FormatRow{"HexZeroPadded", FormatMessageText("%1!08X!", {0xA4}), "000000A4"},
        FormatRow{"BareInsertIsText", FormatMessageText("[%1]", {"abc"}), "[abc]"},
        FormatRow{"ReorderedInserts", FormatMessageText("%2!s! then %1!s!", {"one", "two"}),
                  "two then one"},
        FormatRow{"InsertUsedTwice", FormatMessageText("%1!s!/%1!s!", {"a"}), "a/a"},
        FormatRow{"DoublePercent", FormatMessageText("100%% on %1!s!", {"L1"}), "100% on L1"},
        FormatRow{"TrailingPercent", FormatMessageText("50%", {}), "50%"},
        FormatRow{"MissingArgumentLeftAsWritten",
                  FormatMessageText("%1!s! and %2!u! and %3", {"a"}), "a and %2!u! and %3"},
        FormatRow{"InsertedTextIsNotReformatted", FormatMessageText("%1!s!", {"50%% %1!s!"}),
                  "50%% %1!s!"},
        FormatRow{
            "LuminaireErrorThreeLines",
            FormatMessageId(ids::kLuminaireErrorMessage, {"Access control error", 650, "Lamp 3"}),
            "Access control error\nCode: 650\nLuminaire: Lamp 3"},
        FormatRow{"TwoNumberMessage", FormatMessageId(ids::kAddressingError, {3, 7}),
                  "Error during addressing procedure, error code 3.\nNumber of drivers to "
                  "address 7.\nPlease try again."},
        FormatRow{"MissingIdFormatsPlaceholder", FormatMessageId(4242, {"x"}), "[Id=4242]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
