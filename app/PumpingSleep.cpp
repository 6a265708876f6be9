/*
 * Waits until a deadline on the clock, sleeping in slices no longer than UiPump::kSliceMs and
 * pumping the window after each slice.
 */
#include "app/PumpingSleep.h"

#include <algorithm>

#include "app/Progress.h"
#include "platform/Clock.h"
#include "platform/UiPump.h"

namespace app {

void PumpingSleep(platform::Clock& clock, int64_t ms, Progress& window) {
    // The deadline is fixed once, so time spent in Pump counts toward ms; an ms of zero or less
    // returns without pumping.
    const int64_t end = clock.NowMs() + ms;
    for (;;) {
        const int64_t left = end - clock.NowMs();
        if (left <= 0) {
            return;
        }
        clock.SleepMs(std::min(left, platform::UiPump::kSliceMs));
        window.Pump();
    }
}

}  // namespace app
