/*
 * Checks the driver parameter table and its helpers. FormatParameterValue renders a raw 32-bit
 * word according to a DisplayKind, or according to a table index through that entry's kind.
 * FindParameter looks up an index by exact name. Spot rows of kDriverParameters are compared with
 * the driver memory map. These include the sixteen generated profile pairs, whose index and offset
 * both step by two.
 */
#include "dali/DriverParameterTable.h"

#include <gtest/gtest.h>

#include <string>

namespace dali {
namespace {

struct FormatCase {
    const char* name;
    DisplayKind kind;
    uint32_t value;
    const char* text;
};

class FormatParameterValueTest : public testing::TestWithParam<FormatCase> {};

// Only the bits the kind covers count, e.g. U8 of 0xABCD12FF keeps 0xFF = 255, and S16 of
// 0x0000FFFE reads as −2.
TEST_P(FormatParameterValueTest, ShowsTheBitsItsKindCovers) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatParameterValue(c.kind, c.value), c.text);
}

// The signed kinds use two's complement on their width: S8 0xF6 is 246 − 256 = −10. Hex16 prints
// four upper-case digits with leading zeros, from the low 16 bits only.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FormatParameterValueTest,
    testing::Values(FormatCase{"U8IgnoresHighBytes", DisplayKind::U8, 0xABCD12FFu, "255"},
                    FormatCase{"U16IgnoresHighBytes", DisplayKind::U16, 0xFFFF0123u, "291"},
                    FormatCase{"U16Max", DisplayKind::U16, 0xFFFFu, "65535"},
                    FormatCase{"S16Negative", DisplayKind::S16, 0x0000FFFEu, "-2"},
                    FormatCase{"S16Positive", DisplayKind::S16, 0xFFFF7FFFu, "32767"},
                    FormatCase{"S8Negative", DisplayKind::S8, 0xF6u, "-10"},
                    FormatCase{"S8Positive", DisplayKind::S8, 0x1234567Fu, "127"},
                    FormatCase{"U32Full", DisplayKind::U32, 0xFFFFFFFFu, "4294967295"},
                    FormatCase{"Hex16Padded", DisplayKind::Hex16, 0xA4u, "0x00A4"},
                    FormatCase{"Hex16UpperCaseLow16", DisplayKind::Hex16, 0x1234ABCDu, "0xABCD"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// Each entry's own kind is applied: the module temperature reads as signed 8 bit, the module
// current as unsigned 16 bit and the status word as four-digit hex.
TEST(FormatParameterValueByIndex, UsesTheEntrysDisplayKind) {
    EXPECT_EQ(FormatParameterValue(FindParameter("DIAGNOSTIC_MODULE_TEMPERATURE"), 0xF6u), "-10");
    EXPECT_EQ(FormatParameterValue(FindParameter("DIAGNOSTIC_MODULE_CURRENT"), 0x0123u), "291");
    EXPECT_EQ(FormatParameterValue(FindParameter("DIAGNOSTIC_STATUS (offset 6)"), 0xA4u), "0x00A4");
}

// An index below zero, or equal to the table size, gives empty text instead of reading outside the
// table.
TEST(FormatParameterValueByIndex, IndexOutsideTheTableGivesEmptyText) {
    EXPECT_EQ(FormatParameterValue(-1, 5), "");
    EXPECT_EQ(FormatParameterValue(static_cast<int>(kDriverParameterCount), 5), "");
}

// The two status entries sit at indices 72 and 73, and index 0 is the first row.
TEST(FindParameter, FindsBothStatusEntriesAtTheEnd) {
    EXPECT_EQ(FindParameter("DIAGNOSTIC_STATUS (offset 6)"), 72);
    EXPECT_EQ(FindParameter("DIAGNOSTIC_STATUS (offset 8)"), 73);
    EXPECT_EQ(FindParameter("AOC_PGM_OR_RSET"), 0);
}

// Matching is exact and case-sensitive. A name prefix, a lower-case spelling or an empty name all
// give −1.
TEST(FindParameter, NeedsTheExactName) {
    EXPECT_EQ(FindParameter("DIAGNOSTIC_STATUS"), -1);
    EXPECT_EQ(FindParameter("diagnostic_status (offset 6)"), -1);
    EXPECT_EQ(FindParameter(""), -1);
}

struct RowCase {
    const char* label;
    int index;
    std::string name;
    uint8_t bank;
    uint8_t offset;
    uint8_t size;
    DisplayKind display;
};

class DriverParameterRowTest : public testing::TestWithParam<RowCase> {};

// at() throws for an index past the table, so a wrong row index fails the test instead of reading
// out of bounds.
TEST_P(DriverParameterRowTest, MatchesTheDriverMemoryMap) {
    const RowCase& c = GetParam();
    const DriverParameter& p = kDriverParameters.at(static_cast<size_t>(c.index));
    EXPECT_EQ(p.Name(), c.name);
    EXPECT_EQ(p.bank, c.bank);
    EXPECT_EQ(p.offset, c.offset);
    EXPECT_EQ(p.size, c.size);
    EXPECT_EQ(p.display, c.display);
}

// The generated profile rows run from index 26 to 57. For k = 10, the percent row is 26 + 20 = 46
// at offset 0x04 + 20 = 0x18. For k = 8, the hours row is 27 + 16 = 43 at 0x05 + 16 = 0x15.
INSTANTIATE_TEST_SUITE_P(
    Rows, DriverParameterRowTest,
    testing::Values(
        RowCase{"First", 0, "AOC_PGM_OR_RSET", 0x6A, 0x0E, 1, DisplayKind::U8},
        RowCase{"LastFixedBeforeProfile", 25, "CLOPROFILE_SELECTION", 0x6E, 0x03, 1,
                DisplayKind::U8},
        RowCase{"FirstGenerated", 26, "CLOPROFILE_PERCENT_0", 0x6E, 0x04, 1, DisplayKind::U8},
        RowCase{"SecondGenerated", 27, "CLOPROFILE_WORKINGHOURS_0", 0x6E, 0x05, 1, DisplayKind::U8},
        RowCase{"MiddleGeneratedTwoDigits", 46, "CLOPROFILE_PERCENT_10", 0x6E, 0x18, 1,
                DisplayKind::U8},
        RowCase{"MiddleGeneratedOneDigit", 43, "CLOPROFILE_WORKINGHOURS_8", 0x6E, 0x15, 1,
                DisplayKind::U8},
        RowCase{"PenultimateGenerated", 56, "CLOPROFILE_PERCENT_15", 0x6E, 0x22, 1,
                DisplayKind::U8},
        RowCase{"LastGenerated", 57, "CLOPROFILE_WORKINGHOURS_15", 0x6E, 0x23, 1, DisplayKind::U8},
        RowCase{"FirstAfterProfile", 58, "CLO_SETWORKINGHOURS_VALUE", 0x6F, 0x03, 4,
                DisplayKind::U32},
        RowCase{"SignedWord", 18, "PROFILE_VESPRA_MIDPOINTSHIFT", 0x6C, 0x0F, 2, DisplayKind::S16},
        RowCase{"Last", 73, "DIAGNOSTIC_STATUS (offset 8)", 0x6F, 0x08, 2, DisplayKind::Hex16}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.label; });

// Walks all sixteen k: the percent row is at 26 + 2k and the hours row right after it, both in
// bank 0x6E at consecutive offsets.
TEST(DriverParameterTable, ProfileRowsAlternatePercentAndWorkingHours) {
    for (unsigned k = 0; k < 16; ++k) {
        const DriverParameter& percent = kDriverParameters.at(26 + 2 * k);
        const DriverParameter& hours = kDriverParameters.at(27 + 2 * k);
        EXPECT_EQ(percent.Name(), "CLOPROFILE_PERCENT_" + std::to_string(k));
        EXPECT_EQ(hours.Name(), "CLOPROFILE_WORKINGHOURS_" + std::to_string(k));
        EXPECT_EQ(percent.offset, 0x04 + 2 * k);
        EXPECT_EQ(hours.offset, 0x05 + 2 * k);
        EXPECT_EQ(percent.bank, 0x6E);
        EXPECT_EQ(hours.bank, 0x6E);
    }
}

}  // namespace
}  // namespace dali
