/*
 * Checks CompareConfigurations, which lists the settings that differ between two luminaire records
 * as a field name, the old text and the new text. Name, factory flag and date are not compared.
 * Each changed setting gives exactly one entry, written in its own unit. Scheduler entries are
 * compared only on the bytes their mode uses. General settings come first, in a fixed order, ahead
 * of any scheduler entry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "config/CLuminaireConfig.h"
#include "config/ConfigDiff.h"

namespace {

using config::CLuminaireConfig;
using config::CompareConfigurations;
using config::ConfigDifference;
namespace entry_mode = config::entry_mode;

// Only the name, factory flag and date change here, so an empty result shows that none of them is
// compared.
TEST(ConfigDiff, BookkeepingIsNotADifference) {
    const CLuminaireConfig a;
    CLuminaireConfig b = a;
    b.name = "Other";
    b.factory = 1;
    b.date = platform::DateTime::FromFields({2020, 1, 1, 0, 0, 0});
    EXPECT_TRUE(CompareConfigurations(a, b).empty());
}

// Each case changes one field of an otherwise equal pair. The expected texts show the units:
// pirOnLevel 455 prints as 45.5 % and pirDelayTime 305 as 30.5 s, so both are stored in tenths.
// Lux values and whole-percent fields print unscaled.
TEST(ConfigDiff, EachSettingNamedWithBothValues) {
    const struct {
        const char* name;
        std::function<void(CLuminaireConfig&)> change;
        ConfigDifference expected;
    } cases[] = {
        {"work mode", [](CLuminaireConfig& c) { c.workMode = 6; }, {"Work mode", "FIX", "DLS+PIR"}},
        {"level",
         [](CLuminaireConfig& c) { c.pirOnLevel = 455; },
         {"PIR on level", "100.0 %", "45.5 %"}},
        {"time",
         [](CLuminaireConfig& c) { c.pirDelayTime = 305; },
         {"PIR delay", "120.0 s", "30.5 s"}},
        {"flag",
         [](CLuminaireConfig& c) { c.dlsOffAllowed = 0; },
         {"DLS off allowed", "yes", "no"}},
        {"threshold",
         [](CLuminaireConfig& c) { c.dlsDimThreshold = 650; },
         {"DLS threshold dim level", "600 lx", "650 lx"}},
        {"follower",
         [](CLuminaireConfig& c) { c.dlsFollowerLevel = 0; },
         {"DLS follower", "200 lx", "0 lx"}},
        {"fix", [](CLuminaireConfig& c) { c.fixLevel = 1000; }, {"FIX level", "50.0 %", "100.0 %"}},
        {"whole percent",
         [](CLuminaireConfig& c) { c.maxLightPower = 80; },
         {"Maximal light power", "100 %", "80 %"}},
        {"sensitivity",
         [](CLuminaireConfig& c) { c.pirSensitivity = 7; },
         {"PIR sensitivity", "0 %", "7 %"}},
        {"spare",
         [](CLuminaireConfig& c) { c.spare[5] = 0xAB; },
         {"Spare bytes", "00 00 00 00 00 00", "00 00 00 00 00 AB"}},
        {"scheduler level",
         [](CLuminaireConfig& c) {
             // Row 1 is named Monday, and entry index 1 is shown as entry 2. The entry had mode 0
             // before, which prints as free.
             c.scheduler.mode[1][1] = entry_mode::kFix;
             c.scheduler.hour[1][1] = 6;
             c.scheduler.level[1][1] = 60;
         },
         {"Scheduler Monday, entry 2", "free", "06:00 FIX 60 %"}},
        {"eighth row",
         [](CLuminaireConfig& c) {
             // Row 7 has no weekday name and prints as row 8. A PIR entry prints its time and mode
             // but no level.
             c.scheduler.mode[7][0] = entry_mode::kPir;
             c.scheduler.minute[7][0] = 30;
         },
         {"Scheduler row 8, entry 1", "00:00 FIX 100 %", "00:30 PIR"}},
    };
    for (const auto& c : cases) {
        CLuminaireConfig before;
        // Every before-record gives row 7, entry 0 a FIX entry at level 100, so the eighth-row
        // case has an old value to show. In every other case it stays equal and adds no
        // difference.
        before.scheduler.mode[7][0] = entry_mode::kFix;
        before.scheduler.level[7][0] = 100;
        CLuminaireConfig after = before;
        c.change(after);
        // Comparing with a one-element vector also checks that nothing else is reported.
        EXPECT_EQ(CompareConfigurations(before, after), std::vector<ConfigDifference>{c.expected})
            << c.name;
    }
}

TEST(ConfigDiff, BytesNothingUsesAreIgnored) {
    CLuminaireConfig before;
    // The PIR entry's level is not compared. Entry 5 of the same row keeps mode 0, so its hour is
    // not compared either.
    before.scheduler.mode[2][3] = entry_mode::kPir;
    before.scheduler.hour[2][3] = 20;
    CLuminaireConfig after = before;
    after.scheduler.level[2][3] = 77;  // a PIR entry has no level
    after.scheduler.hour[2][5] = 9;    // a free entry has no time
    EXPECT_TRUE(CompareConfigurations(before, after).empty());
}

// The fields are changed in an order unlike the expected one, so the result order must come from
// the comparer.
TEST(ConfigDiff, SettingsComeBeforeTheSchedulerInAFixedOrder) {
    CLuminaireConfig before;
    CLuminaireConfig after = before;
    after.scheduler.mode[0][1] = entry_mode::kOff;
    after.fixLevel = 10;
    after.workMode = 1;
    after.pirOnLevel = 900;
    const auto d = CompareConfigurations(before, after);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].field, "Work mode");
    EXPECT_EQ(d[1].field, "PIR on level");
    EXPECT_EQ(d[2].field, "FIX level");
    EXPECT_EQ(d[3].field, "Scheduler Sunday, entry 2");
    // Swapping the arguments swaps the old and new texts: workMode 1 reads as PIR and the default
    // reads as FIX.
    EXPECT_EQ(CompareConfigurations(after, before)[0],
              (ConfigDifference{"Work mode", "PIR", "FIX"}));
}

}  // namespace
