/*
 * Tests UpgradeEstimate, which turns progress steps and their timestamps into the number of blocks
 * written, a remaining-time guess and the caption the upgrade bar shows.
 */
#include <gtest/gtest.h>

#include "ops/maintenance/UpgradeEstimate.h"

namespace {

using ops::UpgradeEstimate;

TEST(UpgradeEstimate, BlocksCountOnlyAfterTheEntryAndEraseSteps) {
    const struct {
        const char* name;
        int fixedBefore;  // 3 entry + 5 erase, or 5 erase from the bootloader
    } cases[] = {{"from the application", 8}, {"from the bootloader", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpgradeEstimate e(100);
        int64_t now = 0;
        // The range is 100 blocks, plus the fixed steps before them, plus 5 restart steps. Blocks
        // count only once the fixed steps are done, so no time is guessed during them. After 4
        // blocks at 250 ms, 96 remain: 96 × 250 = 24000 ms, shown as about 24 s.
        e.SetRange(100 + c.fixedBefore + 5, now);
        for (int i = 0; i < c.fixedBefore; ++i) {
            e.Step(now += 700);
        }
        EXPECT_EQ(e.BlocksWritten(), 0);
        EXPECT_FALSE(e.RemainingMs());
        EXPECT_EQ(e.Text(), "0 of 100 blocks written");

        for (int i = 0; i < 4; ++i) {
            e.Step(now += 250);  // a block every 250 ms
        }
        EXPECT_EQ(e.BlocksWritten(), 4);
        EXPECT_EQ(e.RemainingMs(), 96 * 250);
        EXPECT_EQ(e.Text(), "4 of 100 blocks written, about 24 s left");

        for (int i = 0; i < 96 + 5; ++i) {
            e.Step(now += 250);  // the rest and the restart steps
        }
        EXPECT_EQ(e.BlocksWritten(), 100);
        EXPECT_EQ(e.Text(), "100 of 100 blocks written");
    }
}

TEST(UpgradeEstimate, DurationText) {
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {{1, "1 s"},
                 {999, "1 s"},
                 {1001, "2 s"},
                 {59'000, "59 s"},
                 {60'000, "1 min 00 s"},
                 {185'000, "3 min 05 s"},
                 {3'600'000, "60 min 00 s"}};
    for (const auto& c : cases) {
        // Durations round up to whole seconds (999 → 1 s, 1001 → 2 s). From a minute on they show
        // minutes and two-digit seconds, with no hours: an hour reads 60 min 00 s.
        EXPECT_EQ(UpgradeEstimate::DurationText(c.ms), c.text) << c.ms;
    }
}

}  // namespace
