/*
 * Checks CodePage conversion between UTF-8 and a single-byte code page, in both directions and for
 * zero-terminated fixed fields. Each table row carries a name, which PrintTo and the suite's name
 * generator use so failures are listed by name. An empty optional in a row means the conversion
 * must fail rather than give partial text. ScopedCodePage switches to a code page chosen by name
 * for one test and restores the previous name on destruction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace {

using platform::CodePage;

struct ConversionRow {
    const char* name;
    std::string utf8;
    std::optional<std::string> bytes;  // empty: the conversion must fail
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ConversionRow& row, std::ostream* os) {
    *os << row.name;
}

class ToCodePage : public ::testing::TestWithParam<ConversionRow> {};

// The whole result must match, so a string with any character that cannot be mapped gives nullopt
// rather than lossy text; the emoji row shows the leading "a" is not kept.
TEST_P(ToCodePage, IsExactOrFails) {
    EXPECT_EQ(CodePage::FromUtf8(GetParam().utf8), GetParam().bytes);
}

// Failing rows cover characters outside the code page and malformed UTF-8: a sequence cut short, a
// lone continuation byte and an overlong encoding. The degree row splits its literal after \xB0,
// because a following C would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    CodePage, ToCodePage,
    ::testing::Values(ConversionRow{"Ascii", "Lamp 3", "Lamp 3"}, ConversionRow{"Empty", "", ""},
                      ConversionRow{"EAcute", "\u00e9", "\xE9"},
                      ConversionRow{"Euro", "\u20ac", "\x80"},
                      ConversionRow{"DegreeSign", "25\u00b0C",
                                    "25\xB0"
                                    "C"},
                      ConversionRow{"PolishLNotInCodePage", "\u0141", std::nullopt},
                      ConversionRow{"EmojiNotInCodePage", "a\U0001F600", std::nullopt},
                      ConversionRow{"TruncatedUtf8", "ab\xC3", std::nullopt},
                      ConversionRow{"StrayContinuationByte", "\x80", std::nullopt},
                      ConversionRow{"OverlongUtf8", "\xC0\xAF", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReverseRow {
    const char* name;
    std::string bytes;
    std::optional<std::string> utf8;  // empty: the conversion must fail
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ReverseRow& row, std::ostream* os) {
    *os << row.name;
}

class FromCodePage : public ::testing::TestWithParam<ReverseRow> {};

TEST_P(FromCodePage, IsExactOrFails) {
    EXPECT_EQ(CodePage::ToUtf8(std::string_view(GetParam().bytes)), GetParam().utf8);
}

// An undefined byte fails the whole conversion even after valid text, as the row with a leading
// "a" shows.
INSTANTIATE_TEST_SUITE_P(CodePage, FromCodePage,
                         ::testing::Values(ReverseRow{"EAcute", "\xE9", "\u00e9"},
                                           ReverseRow{"Euro", "\x80", "\u20ac"},
                                           ReverseRow{"Mixed", "L\xE9 \x80", "L\u00e9 \u20ac"},
                                           // Bytes the code page leaves undefined.
                                           ReverseRow{"Undefined81", "\x81", std::nullopt},
                                           ReverseRow{"Undefined8D", "a\x8D", std::nullopt},
                                           ReverseRow{"Undefined8F", "\x8F", std::nullopt},
                                           ReverseRow{"Undefined90", "\x90", std::nullopt},
                                           ReverseRow{"Undefined9D", "\x9D", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FieldRow {
    const char* name;
    std::vector<uint8_t> field;
    std::string text;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const FieldRow& row, std::ostream* os) {
    *os << row.name;
}

class FixedField : public ::testing::TestWithParam<FieldRow> {};

// The field is read up to its first zero or to its end. Bytes after the zero are not looked at,
// but an undefined byte before it empties the whole result, as an unknown code page does.
TEST_P(FixedField, IsReadUpToItsFirstZero) {
    EXPECT_EQ(CodePage::FieldToUtf8(GetParam().field), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    CodePage, FixedField,
    ::testing::Values(FieldRow{"ZeroPadded", {'L', 'a', 'm', 'p', 0, 0, 0}, "Lamp"},
                      FieldRow{"BytesAfterZeroIgnored", {'A', 0, 'B', 0x81}, "A"},
                      FieldRow{"FullFieldWithoutZero", {'A', 'B', 0xE9}, "AB\u00e9"},
                      FieldRow{"LeadingZeroIsEmpty", {0, 'A'}, ""},
                      FieldRow{"UndefinedByteGivesEmpty", {'A', 0x81, 0}, ""},
                      FieldRow{"EmptyField", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Another code page for the span of one test.
class ScopedCodePage {
public:
    // The previous name is captured in the initializer list, before SetName runs, so the
    // destructor can put it back.
    explicit ScopedCodePage(std::string name) : previous_(CodePage::Name()) {
        CodePage::SetName(std::move(name));
    }
    ~ScopedCodePage() { CodePage::SetName(previous_); }

private:
    std::string previous_;
};

TEST(CodePage, AnotherCodePageCanBeChosen) {
    ScopedCodePage centralEuropean("CP1250");
    EXPECT_EQ(CodePage::FromUtf8("\u0141"), std::optional<std::string>("\xA3"));
    EXPECT_EQ(CodePage::ToUtf8(std::string_view("\xA3")), std::optional<std::string>("\u0141"));
}

TEST(CodePage, UnknownCodePageFailsEveryConversion) {
    // SetName accepts an unknown name, and every conversion then fails: FromUtf8 gives nullopt and
    // FieldToUtf8 the empty string.
    ScopedCodePage unknown("NO-SUCH-CODE-PAGE");
    EXPECT_EQ(CodePage::FromUtf8("abc"), std::nullopt);
    EXPECT_EQ(CodePage::FieldToUtf8(std::vector<uint8_t>{'a', 0}), "");
}

}  // namespace
