/*
 * Tests the luminaire record itself: resetting it to defaults, the built-in factory record, its
 * byte payload, reading that payload back, compatibility with the sensors fitted, and the texts
 * for work and entry mode codes. A payload is written by Serialize on a ByteWriter and read back
 * by the overload taking a ByteReader, which returns false on failure. The helper below wraps the
 * writing side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CLuminaireConfig.h"
#include "config/ModeTexts.h"

namespace config {
namespace {

using Bytes = std::vector<uint8_t>;

// Moves the writer's buffer out instead of copying it.
Bytes Payload(const CLuminaireConfig& cfg) {
    platform::ByteWriter w;
    cfg.Serialize(w);
    return std::move(w).Take();
}

// Every field is first moved off its default, so each check after SetDefaults shows a reset rather
// than an untouched value. The name is the one field expected to survive.
TEST(LuminaireConfig, SetDefaultsKeepsNameAndResetsEveryRow) {
    CLuminaireConfig cfg;
    cfg.name = "Park";
    cfg.factory = 1;
    cfg.fixLevel = 120;
    cfg.maxLightPower = 40;
    cfg.spare = {1, 2, 3, 4, 5, 6};
    cfg.scheduler.hour[3][1] = 18;
    cfg.scheduler.mode[3][1] = 1;
    cfg.scheduler.mode[7][0] = 5;
    cfg.scheduler.hour[7][0] = 6;

    cfg.SetDefaults();

    EXPECT_EQ(cfg.name, "Park");
    EXPECT_EQ(cfg.factory, 0);
    EXPECT_EQ(cfg.fixLevel, 500);
    EXPECT_EQ(cfg.maxLightPower, 100);
    EXPECT_EQ(cfg.spare, (std::array<uint8_t, 6>{}));
    EXPECT_TRUE(cfg.date.IsValid());
    // Each row gets entry 0 at 00:00, FIX, level 50, and every later entry is all zero. OR-ing the
    // four bytes together checks that all of them are zero in one comparison.
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cfg.scheduler.hour[row][0], 0);
        EXPECT_EQ(cfg.scheduler.minute[row][0], 0);
        EXPECT_EQ(cfg.scheduler.mode[row][0], entry_mode::kFix);
        EXPECT_EQ(cfg.scheduler.level[row][0], 50);
        for (int i = 1; i < SchedulerTable::kEntries; ++i) {
            EXPECT_EQ(cfg.scheduler.hour[row][i] | cfg.scheduler.minute[row][i] |
                          cfg.scheduler.mode[row][i] | cfg.scheduler.level[row][i],
                      0);
        }
    }
}

// Copy carries the factory flag along, so the copy compares equal to its source.
TEST(LuminaireConfig, FactoryConfigurationIsFixAtFullLevelAndCopiesWithItsFlag) {
    const CLuminaireConfig factory = CLuminaireConfig::MakeFactory();
    EXPECT_EQ(factory.name, "factory configuration FIX_100");
    EXPECT_EQ(factory.factory, 1);
    EXPECT_EQ(factory.workMode, work_mode::kFix);
    EXPECT_EQ(factory.fixLevel, 1000);
    EXPECT_EQ(factory.pirDimLevel, 300);

    CLuminaireConfig copy;
    copy.Copy(factory);
    EXPECT_TRUE(copy.IsFactory());
    EXPECT_EQ(copy, factory);
}

// The payload of the default record, field by field in stored order.
TEST(LuminaireConfig, PayloadOfDefaultsFollowsStoredOrder) {
    // The name, date, spare bytes and sensitivity get values that differ from zero, so a field
    // written in the wrong place would show in the bytes.
    CLuminaireConfig cfg;
    cfg.name = "ab";
    cfg.date = platform::DateTime(45000.5, platform::DateTime::Valid);
    cfg.spare = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    cfg.pirSensitivity = 7;

    platform::ByteWriter expected;
    // The name is written as a fixed head and then two bytes per character, here for 'a' and 'b'.
    expected.U8(0).Bytes(Bytes{0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b', 0});
    expected.I32(0).F64(45000.5);
    expected.U8(0).U16(1000).U16(300).U8(0).U16(30).U16(1200).U16(50);
    expected.U16(1000).U16(300).U8(1).U16(200).U16(600).U16(300).U16(300).U16(200);
    expected.Bytes(cfg.spare).U16(500);
    // Each scheduler row holds 8 entries of hour, minute, mode and level, which is 32 bytes. Only
    // entry 0 is set, to 00:00, mode 4, level 50, so the 8 rows take 256 bytes.
    for (int row = 0; row < 8; ++row) {
        expected.Bytes(Bytes{0, 0, 4, 50}).Zeros(28);
    }
    // Sensitivity and maximal light power close the payload, after the scheduler and away from the
    // other levels.
    expected.U8(7).U8(100);
    EXPECT_EQ(Payload(cfg), expected.Data());
}

// The fixed part adds up to 310. That is 17 bytes of flag, name head, I32 and date, 27 bytes of
// levels and flags, 8 bytes of spare and FIX level, 256 bytes of scheduler and 2 closing bytes.
TEST(LuminaireConfig, PayloadIs310PlusTwoBytesPerNameCharacter) {
    for (const size_t n : {0u, 1u, 2u, 100u, 254u}) {
        CLuminaireConfig cfg;
        cfg.name = std::string(n, 'n');
        EXPECT_EQ(Payload(cfg).size(), 310 + 2 * n) << n;
    }
}

TEST(LuminaireConfig, PayloadRoundTripsEveryField) {
    CLuminaireConfig cfg;
    cfg.factory = 1;
    // A name containing non-ASCII bytes must come back unchanged.
    cfg.name = "Gate \xE2\x82\xAC";
    // The null date state takes part in the round trip.
    cfg.date = platform::DateTime(0.0, platform::DateTime::Null);
    cfg.workMode = 2;  // an old code is carried as it is
    cfg.pirOnLevel = 900;
    cfg.pirOffAllowed = 1;
    cfg.dlsFollowerLevel = 345;
    cfg.spare = {9, 8, 7, 6, 5, 4};
    cfg.scheduler.hour[7][5] = 23;
    cfg.scheduler.level[7][7] = 99;
    cfg.pirSensitivity = 55;
    cfg.maxLightPower = 60;

    const Bytes bytes = Payload(cfg);
    CLuminaireConfig back;
    platform::ByteReader r(bytes);
    ASSERT_TRUE(back.Serialize(r));
    // Reading must consume exactly the bytes that were written.
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(back, cfg);
}

TEST(LuminaireConfig, ShortPayloadFailsAndLeavesRecordUnchanged) {
    CLuminaireConfig source;
    source.name = "New";
    Bytes bytes = Payload(source);
    // Dropping one byte makes the last field unreadable. The read must fail and leave the target
    // as it was, so the fields decoded before the failure must not be applied.
    bytes.pop_back();

    CLuminaireConfig target;
    target.name = "Old";
    const CLuminaireConfig before = target;
    platform::ByteReader r(bytes);
    EXPECT_FALSE(target.Serialize(r));
    EXPECT_EQ(target, before);
}

// One compatibility case: a work mode, an optional scheduler entry at index 1, and the sensors
// present.
struct CompatCase {
    const char* name;
    uint8_t workMode;
    int row;            // scheduler row given an extra entry, -1 for none
    uint8_t entryMode;  // that entry's mode
    bool dls;
    bool pir;
    bool compatible;
};

class LuminaireConfigCompat : public testing::TestWithParam<CompatCase> {};

TEST_P(LuminaireConfigCompat, MatchesSensorEquipment) {
    const auto& c = GetParam();
    CLuminaireConfig cfg;
    cfg.workMode = c.workMode;
    // Entry 1 of the chosen row gets a time and the case's mode. Row 7 is checked the same way as
    // the weekday rows.
    if (c.row >= 0) {
        cfg.scheduler.hour[c.row][1] = 12;
        cfg.scheduler.mode[c.row][1] = c.entryMode;
    }
    EXPECT_EQ(cfg.IsCompatible(c.dls, c.pir), c.compatible);
}

// The cases show that both the work mode and any scheduler entry require their sensor, that an OFF
// entry needs none, and that the old code 2 is not checked at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, LuminaireConfigCompat,
    testing::Values(
        CompatCase{"FixWithOffEntryNoSensors", work_mode::kFix, 2, entry_mode::kOff, false, false,
                   true},
        CompatCase{"Row7PirEntryWithoutPir", work_mode::kFix, 7, entry_mode::kPir, false, false,
                   false},
        CompatCase{"Row7PirEntryWithPir", work_mode::kFix, 7, entry_mode::kPir, false, true, true},
        CompatCase{"Row7DlsEntryWithoutDls", work_mode::kScheduler, 7, entry_mode::kDls, false,
                   true, false},
        CompatCase{"DlsModeWithoutDls", work_mode::kDls, -1, 0, false, true, false},
        CompatCase{"DlsPirModeWithoutPir", work_mode::kDlsPir, -1, 0, true, false, false},
        CompatCase{"DlsPirModeWithoutDls", work_mode::kDlsPir, -1, 0, false, true, false},
        CompatCase{"PirModeWithoutPir", work_mode::kPir, -1, 0, true, false, false},
        CompatCase{"OldDlsCodeIsNotChecked", 2, -1, 0, false, false, true},
        CompatCase{"DlsPirWithBoth", work_mode::kDlsPir, 0, entry_mode::kDls, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The list text covers every code, giving [UNUSED] for 2, 4 and any unknown code, and the choice
// text is empty for those. Entry mode codes other than 1, 5 and 3 all read as FIX.
TEST(ModeTexts, WorkModeAndEntryModeTexts) {
    struct Row {
        uint8_t code;
        const char* list;
        const char* choice;
    };
    for (const Row& r :
         {Row{0, "FIX", "FIX"}, Row{1, "PIR", "PIR only"}, Row{3, "SCHEDULER", "Scheduler"},
          Row{5, "DLS", "DLS only"}, Row{6, "DLS+PIR", "DLS+PIR"}, Row{2, "[UNUSED]", ""},
          Row{4, "[UNUSED]", ""}, Row{255, "[UNUSED]", ""}}) {
        EXPECT_EQ(ModeTexts::WorkModeList(r.code), r.list) << int(r.code);
        EXPECT_EQ(ModeTexts::WorkModeChoice(r.code), r.choice) << int(r.code);
    }
    for (const auto& [mode, text] : std::vector<std::pair<uint8_t, std::string>>{
             {1, "PIR"}, {5, "DLS"}, {3, "OFF"}, {4, "FIX"}, {2, "FIX"}, {9, "FIX"}}) {
        EXPECT_EQ(ModeTexts::EntryMode(mode), text) << int(mode);
    }
}

}  // namespace
}  // namespace config
