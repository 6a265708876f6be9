/*
 * Checks DateTime, which holds a day count as a double together with a status. FromFields
 * validates calendar fields and converts them to a count, ToFields converts back, and Format
 * renders the value as text. Day zero is 1899-12-30, the fraction is the time of day, and for
 * dates before day zero it counts away from zero. ToFields rounds to the nearest second. Null and
 * invalid values, and counts too large to convert, give no fields and an empty text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/DateTime.h"

namespace {

using platform::DateFields;
using platform::DateTime;

// Builds the expected text without DateTime::Format, so the round trip also checks what Format
// prints.
std::string Text(const DateFields& f) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day,
                  f.hour, f.minute, f.second);
    return buffer;
}

struct FieldsRow {
    const char* name;
    DateFields fields;
    bool valid;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const FieldsRow& row, std::ostream* os) {
    *os << row.name;
}

class CalendarFields : public ::testing::TestWithParam<FieldsRow> {};

TEST_P(CalendarFields, ValidOnesRoundTripInvalidOnesAreMarked) {
    const auto& row = GetParam();
    const DateTime value = DateTime::FromFields(row.fields);
    DateFields back;
    // An invalid row must carry the Invalid status, refuse ToFields and format as an empty string;
    // a valid row must convert back to the same fields.
    if (!row.valid) {
        EXPECT_EQ(value.GetStatus(), DateTime::Invalid);
        EXPECT_FALSE(value.ToFields(back));
        EXPECT_EQ(value.Format(), "");
        return;
    }
    ASSERT_TRUE(value.IsValid());
    ASSERT_TRUE(value.ToFields(back));
    EXPECT_EQ(back, row.fields);
    EXPECT_EQ(value.Format("%Y-%m-%d %H:%M:%S"), Text(row.fields));
}

// Years 99 and 10000 are rejected, while 1800 and 2127 are accepted. Leap years follow the
// Gregorian rule, so 1900 has no February 29 and 2000 does.
INSTANTIATE_TEST_SUITE_P(
    DateTime, CalendarFields,
    ::testing::Values(FieldsRow{"LeapDay2024", {2024, 2, 29, 12, 30, 15}, true},
                      FieldsRow{"NoLeapDay2023", {2023, 2, 29, 0, 0, 0}, false},
                      FieldsRow{"Century1900IsNoLeapYear", {1900, 2, 29, 0, 0, 0}, false},
                      FieldsRow{"Century2000IsLeapYear", {2000, 2, 29, 0, 0, 0}, true},
                      FieldsRow{"Month13", {2024, 13, 1, 0, 0, 0}, false},
                      FieldsRow{"Month0", {2024, 0, 1, 0, 0, 0}, false},
                      FieldsRow{"Day0", {2024, 5, 0, 0, 0, 0}, false},
                      FieldsRow{"April31", {2024, 4, 31, 0, 0, 0}, false},
                      FieldsRow{"Hour24", {2024, 1, 1, 24, 0, 0}, false},
                      FieldsRow{"Minute60", {2024, 1, 1, 0, 60, 0}, false},
                      FieldsRow{"Second60", {2024, 1, 1, 0, 0, 60}, false},
                      FieldsRow{"LastSecondOfDay", {2024, 12, 31, 23, 59, 59}, true},
                      FieldsRow{"LuminaireYear2000", {2000, 1, 1, 0, 0, 0}, true},
                      FieldsRow{"LuminaireYear2127", {2127, 12, 31, 23, 59, 59}, true},
                      FieldsRow{"BeforeDayZero", {1899, 12, 29, 6, 0, 0}, true},
                      FieldsRow{"FarBeforeDayZero", {1800, 3, 1, 18, 45, 30}, true},
                      FieldsRow{"Year99OutOfRange", {99, 1, 1, 0, 0, 0}, false},
                      FieldsRow{"Year10000OutOfRange", {10000, 1, 1, 0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct DayCountRow {
    const char* name;
    DateFields fields;
    double days;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const DayCountRow& row, std::ostream* os) {
    *os << row.name;
}

class DayCount : public ::testing::TestWithParam<DayCountRow> {};

// Checks both directions: the fields give the stored count, and a Valid value built from that
// count converts back to the same fields.
TEST_P(DayCount, MatchesTheStoredValue) {
    const auto& row = GetParam();
    EXPECT_DOUBLE_EQ(DateTime::FromFields(row.fields).Days(), row.days);
    // And the stored value reads back as the same calendar fields.
    DateFields back;
    ASSERT_TRUE(DateTime(row.days, DateTime::Valid).ToFields(back));
    EXPECT_EQ(back, row.fields);
}

// 1900-01-01 is two days after day zero. The hundred years 1900 to 1999 hold 24 leap days, giving
// 36524 days, so 2000-01-01 is 36526. For -1.25, day -1 is 1899-12-29, and six hours add 0.25 in
// the negative direction.
INSTANTIATE_TEST_SUITE_P(
    DateTime, DayCount,
    ::testing::Values(DayCountRow{"DayZero", {1899, 12, 30, 0, 0, 0}, 0.0},
                      DayCountRow{"FirstOf1900", {1900, 1, 1, 0, 0, 0}, 2.0},
                      DayCountRow{"FirstOf2000", {2000, 1, 1, 0, 0, 0}, 36526.0},
                      DayCountRow{"NoonAddsHalf", {1900, 1, 1, 12, 0, 0}, 2.5},
                      // Before day zero the time of day still counts away from zero.
                      DayCountRow{"DayBeforeZeroAt6", {1899, 12, 29, 6, 0, 0}, -1.25}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundingRow {
    const char* name;
    double days;
    DateFields expected;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const RoundingRow& row, std::ostream* os) {
    *os << row.name;
}

class SecondRounding : public ::testing::TestWithParam<RoundingRow> {};

TEST_P(SecondRounding, GoesToTheNearestSecond) {
    DateFields back;
    ASSERT_TRUE(DateTime(GetParam().days, DateTime::Valid).ToFields(back));
    EXPECT_EQ(Text(back), Text(GetParam().expected));
}

// A tenth of a second expressed in days, used to place values just off a whole second.
constexpr double kTenthOfSecond = 0.1 / 86400.0;

// 2.0 minus a tenth is 1899-12-31 23:59:59.9, which rounds up to 1900-01-01. -1 plus a tenth lies
// on day zero at 23:59:59.9, since the fraction counts away from zero, so it rounds to 1899-12-31.
// 2.5 plus a tenth is 12:00:00.1 and rounds down.
INSTANTIATE_TEST_SUITE_P(
    DateTime, SecondRounding,
    ::testing::Values(
        RoundingRow{
            "JustBeforeMidnightRollsToNextDay", 2.0 - kTenthOfSecond, {1900, 1, 1, 0, 0, 0}},
        // -1.99999 is 1899-12-29 23:59:59.9, whose next second is day zero.
        RoundingRow{"NegativeJustBeforeMidnightRollsForward",
                    -2.0 + kTenthOfSecond,
                    {1899, 12, 30, 0, 0, 0}},
        RoundingRow{"NegativeZeroDayRollsForward", -1.0 + kTenthOfSecond, {1899, 12, 31, 0, 0, 0}},
        RoundingRow{"TenthOfSecondRoundsDown", 2.5 + kTenthOfSecond, {1900, 1, 1, 12, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateTime, FormatHonoursEachField) {
    const DateTime value = DateTime::FromFields({2024, 2, 9, 7, 5, 3});
    EXPECT_EQ(value.Format(), "2024-02-09 07:05:03");
    // %y gives two year digits and %% a literal percent sign.
    EXPECT_EQ(value.Format("%d.%m.%y %H%%"), "09.02.24 07%");
    EXPECT_EQ(value.Format("%Y-%m-%d"), "2024-02-09");
}

TEST(DateTime, NullAndInvalidValuesHaveNoFieldsAndNoText) {
    for (const DateTime& value :
         {DateTime::MakeNull(), DateTime::MakeInvalid(), DateTime(1.0e12, DateTime::Valid)}) {
        DateFields fields;
        EXPECT_FALSE(value.ToFields(fields));
        EXPECT_EQ(value.Format(), "");
    }
    EXPECT_EQ(DateTime::MakeNull().GetStatus(), DateTime::Null);
}

TEST(DateTime, DefaultIsDayZero) {
    // A default DateTime holds a count of zero and formats as day zero, unlike MakeNull, whose
    // text is empty.
    EXPECT_EQ(DateTime().Format(), "1899-12-30 00:00:00");
}

}  // namespace
