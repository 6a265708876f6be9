/*
 * Checks the clock reached through Clock::Current. FakeClock keeps virtual milliseconds that
 * SleepMs and Advance move forward at once; ScopedClock and Replace install another clock and put
 * the previous one back.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

using platform::Clock;
using platform::FakeClock;
using platform::ScopedClock;

TEST(FakeClock, SleepAdvancesVirtualTimeAtOnce) {
    FakeClock clock(5000);
    EXPECT_EQ(clock.NowMs(), 5000);
    clock.SleepMs(120'000);
    EXPECT_EQ(clock.NowMs(), 125'000);
    clock.SleepMs(0);
    clock.SleepMs(-10);  // never runs backwards
    EXPECT_EQ(clock.NowMs(), 125'000);
    clock.Advance(5);
    EXPECT_EQ(clock.NowMs(), 125'005);
}

TEST(ScopedClock, InstallsAndRestoresThePreviousClock) {
    ASSERT_EQ(&Clock::Current(), &Clock::Real());
    FakeClock outer;
    FakeClock inner;
    {
        ScopedClock useOuter(outer);
        EXPECT_EQ(&Clock::Current(), &outer);
        {
            ScopedClock useInner(inner);
            EXPECT_EQ(&Clock::Current(), &inner);
            Clock::Current().SleepMs(50);
        }
        EXPECT_EQ(&Clock::Current(), &outer);
    }
    EXPECT_EQ(&Clock::Current(), &Clock::Real());
    // Both fake clocks start at the same default time and only inner slept, so they differ by
    // exactly the 50 ms.
    EXPECT_EQ(inner.NowMs() - outer.NowMs(), 50);
}

TEST(Clock, ReplaceWithNullRestoresTheRealClock) {
    FakeClock fake;
    Clock* previous = Clock::Replace(&fake);
    EXPECT_EQ(Clock::Replace(nullptr), &fake);
    EXPECT_EQ(&Clock::Current(), &Clock::Real());
    Clock::Replace(previous);
}

}  // namespace
