#include "app/PumpingSleep.h"

#include <gtest/gtest.h>

#include "app/ScriptedProgress.h"
#include "platform/Clock.h"

namespace {

// A pause on the user-interface thread lets the window run at least every
// slice; the time it takes is the time asked for.
TEST(PumpingSleep, PumpsTheWindowEverySliceOfThePause) {
    const struct {
        int64_t ms;
        int pumps;
    } cases[] = {{0, 0}, {5, 1}, {10, 1}, {50, 5}, {100, 10}, {105, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        platform::FakeClock clock;
        const int64_t start = clock.NowMs();
        app::ScriptedProgress window;
        app::PumpingSleep(clock, c.ms, window);
        EXPECT_EQ(clock.NowMs() - start, c.ms);
        EXPECT_EQ(window.Pumps(), c.pumps);
    }
}

}  // namespace
