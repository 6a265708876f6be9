/*
 * Checks how Settings reads the ini file of the current working folder. A missing file gives every
 * default, and section and key names match in any case. Values are cut to the width of each key,
 * and the leading integer of each value is what gets read. IniFile::FindValue is checked on its
 * own rows. The SettingsFile fixture supplies a temporary working folder for each test and writes
 * the file there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/IniFile.h"
#include "app/Settings.h"
#include "tests/app/TempWorkDir.h"

namespace {

using app::IniFile;
using app::SettingKey;
using app::Settings;
using app::SettingWidth;
using app::test::ScopedWorkDir;
using app::test::TempDir;
using app::test::TempWorkDir;

// The value an owner sees for a key, through the accessor that matches its width.
int64_t TypedValue(SettingKey key) {
    // Returns int64_t so that byte, word, flag and millisecond keys can all be compared against
    // one expected column.
    switch (Settings::Def(key).width) {
        case SettingWidth::U8:
            return Settings::U8(key);
        case SettingWidth::U16:
            return Settings::U16(key);
        case SettingWidth::Flag8:
            return Settings::Flag(key) ? 1 : 0;
        case SettingWidth::SecondsToMs:
            // Every SecondsToMs key is read through ConnectTimeoutMs, so this case only gives the
            // right value for ConnectTimeout.
            return Settings::ConnectTimeoutMs();
    }
    // Reached only if a width is none of the four cases above.
    return -1;
}

std::string OptionsFile(std::string_view key, std::string_view value) {
    // Written with CRLF endings, so every row also exercises '\r' stripping.
    return "[Options]\r\n" + std::string(key) + "=" + std::string(value) + "\r\n";
}

class SettingsFile : public ::testing::Test {
protected:
    TempWorkDir dir_;
};

TEST_F(SettingsFile, MissingFileGivesEveryDefault) {
    // Every defined key, not just a sample, must fall back to its own default.
    for (const auto& def : app::kSettingDefs) {
        EXPECT_EQ(Settings::ReadRaw(def.id), def.defaultValue) << def.name;
    }
    EXPECT_EQ(Settings::U8(SettingKey::BlinkOn), 5);
    EXPECT_EQ(Settings::U16(SettingKey::SelectionPulseMax), 1000);
    EXPECT_FALSE(Settings::Flag(SettingKey::ScanFast));
    // The timeout's default is 15 seconds, given here in milliseconds.
    EXPECT_EQ(Settings::ConnectTimeoutMs(), 15000);
}

TEST_F(SettingsFile, SectionAndKeyNamesMatchWithoutCase) {
    // The section, the key and its bracketed unit all match despite mixed case and blanks around
    // '='.
    dir_.WriteIni("[oPTIONS]\nblink ON [0.1 SEC.] = 9\n");
    EXPECT_EQ(Settings::U8(SettingKey::BlinkOn), 9);
}

TEST_F(SettingsFile, KeyOfAnotherSectionIsNotRead) {
    dir_.WriteIni("[Other]\nBlink times=9\n[Options]\nBlink on [0.1 sec.]=7\n");
    // Blink times appears only under [Other], so it keeps its default of 3.
    EXPECT_EQ(Settings::U8(SettingKey::BlinkTimes), 3);
    EXPECT_EQ(Settings::U8(SettingKey::BlinkOn), 7);
}

// Changing the working folder between reads changes the value, so each read uses the file of the
// current folder.
TEST(SettingsWorkDir, TheFileOfTheCurrentWorkingDirectoryIsRead) {
    TempDir first;
    TempDir second;
    first.Write("Tarvek5.ini", OptionsFile("Blink times", "11"));
    second.Write("Tarvek5.ini", OptionsFile("Blink times", "22"));
    {
        ScopedWorkDir cwd(first.Path());
        EXPECT_EQ(Settings::U8(SettingKey::BlinkTimes), 11);
    }
    {
        ScopedWorkDir cwd(second.Path());
        EXPECT_EQ(Settings::U8(SettingKey::BlinkTimes), 22);
    }
}

struct StoredValueRow {
    const char* name;
    SettingKey key;
    const char* fileValue;
    int64_t expected;  // as the owner sees it, after truncation or clamping
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const StoredValueRow& row, std::ostream* os) {
    *os << row.name;
}

class StoredValue : public SettingsFile, public ::testing::WithParamInterface<StoredValueRow> {};

TEST_P(StoredValue, IsCutToItsWidth) {
    const auto& row = GetParam();
    dir_.WriteIni(OptionsFile(Settings::Def(row.key).name, row.fileValue));
    EXPECT_EQ(TypedValue(row.key), row.expected);
}

// Byte keys keep value mod 256 (260 gives 4, -1 gives 255), and word keys keep value mod 65536
// (70000 gives 4464). ScanFast tests only the low byte, so 256 is off and 257 is on. A timeout of
// zero or less becomes one second, and 20 seconds becomes 20000 ms.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoredValue,
    ::testing::Values(
        StoredValueRow{"ByteKey260Holds4", SettingKey::BlinkOn, "260", 4},
        StoredValueRow{"ByteKey300Holds44", SettingKey::SelectionBlinkOff, "300", 44},
        StoredValueRow{"ByteKeyMinusOneHolds255", SettingKey::BlinkTimes, "-1", 255},
        StoredValueRow{"WordKey70000Holds4464", SettingKey::SelectionPulseMax, "70000", 4464},
        StoredValueRow{"ScanFast256IsOff", SettingKey::ScanFast, "256", 0},
        StoredValueRow{"ScanFast1IsOn", SettingKey::ScanFast, "1", 1},
        StoredValueRow{"ScanFast257IsOn", SettingKey::ScanFast, "257", 1},
        StoredValueRow{"ConnectTimeout0Is1s", SettingKey::ConnectTimeout, "0", 1000},
        StoredValueRow{"ConnectTimeoutNegativeIs1s", SettingKey::ConnectTimeout, "-5", 1000},
        StoredValueRow{"ConnectTimeout20Is20s", SettingKey::ConnectTimeout, "20", 20000}),
    [](const auto& info) { return std::string(info.param.name); });

struct LeadingIntRow {
    const char* name;
    const char* fileValue;
    int32_t expected;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const LeadingIntRow& row, std::ostream* os) {
    *os << row.name;
}

class LeadingInteger : public SettingsFile, public ::testing::WithParamInterface<LeadingIntRow> {};

TEST_P(LeadingInteger, IsTheValue) {
    const auto& row = GetParam();
    dir_.WriteIni(OptionsFile("Selection pulse time [0.1 sec.]", row.fileValue));
    EXPECT_EQ(Settings::ReadRaw(SettingKey::SelectionPulseTime), row.expected);
}

// Leading blanks are skipped, one sign is read, and reading stops at the first non-digit. No
// digits gives 0, but an empty or blank value gives the default 30. The value 4294967297 is 2^32 +
// 1, so it wraps to 1.
INSTANTIATE_TEST_SUITE_P(Settings, LeadingInteger,
                         ::testing::Values(LeadingIntRow{"SignedWithTrailingText", "  -12abc", -12},
                                           LeadingIntRow{"ExplicitPlus", "+7", 7},
                                           LeadingIntRow{"NoDigitsIsZero", "abc", 0},
                                           LeadingIntRow{"EmptyValueIsDefault", "", 30},
                                           LeadingIntRow{"BlanksOnlyIsDefault", "   ", 30},
                                           LeadingIntRow{"WrapsTo32Bits", "4294967297", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FindValueRow {
    const char* name;
    const char* contents;
    std::optional<std::string> expected;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const FindValueRow& row, std::ostream* os) {
    *os << row.name;
}

class IniLookup : public ::testing::TestWithParam<FindValueRow> {};

TEST_P(IniLookup, FindsTheValueOfOptionsKey) {
    const auto& row = GetParam();
    EXPECT_EQ(IniFile::FindValue(row.contents, "Options", "Scan fast"), row.expected);
}

// The first matching key wins, lines starting with ';' and lines without '=' are skipped, and a
// key before any section is not found. An empty value is found as "", whereas a missing key gives
// nullopt.
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniLookup,
    ::testing::Values(
        FindValueRow{"Plain", "[Options]\nScan fast=1\n", "1"},
        FindValueRow{"CrLfAndBlanksAroundEquals", "[Options]\r\n  Scan fast  =  2  \r\n", "2"},
        FindValueRow{"BlanksInsideBrackets", "[ Options ]\nScan fast=3", "3"},
        FindValueRow{"FirstMatchWins", "[Options]\nScan fast=4\nscan FAST=5\n", "4"},
        FindValueRow{"CommentedKeyIgnored", "[Options]\n;Scan fast=6\n", std::nullopt},
        FindValueRow{"LineWithoutEqualsIgnored", "[Options]\nScan fast\nScan fast=7\n", "7"},
        FindValueRow{"KeyBeforeAnySection", "Scan fast=8\n[Options]\n", std::nullopt},
        FindValueRow{"SectionMissing", "[Other]\nScan fast=9\n", std::nullopt},
        FindValueRow{"EmptyValueIsFound", "[Options]\nScan fast=\n", ""},
        FindValueRow{"EmptyFile", "", std::nullopt},
        // Editors that save UTF-8 may put a byte order mark before the first section.
        FindValueRow{"Utf8ByteOrderMarkSkipped", "\xEF\xBB\xBF[Options]\nScan fast=1\n", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
