/*
 * Keeps one process-wide current clock in an atomic pointer that starts at a static SteadyClock.
 * Replace swaps it atomically and maps nullptr back to the real clock, so Current() never
 * dereferences null.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
SteadyClock gReal;
std::atomic<Clock*> gCurrent{&gReal};
}  // namespace

Clock& Clock::Current() {
    return *gCurrent.load();
}

Clock& Clock::Real() {
    return gReal;
}

Clock* Clock::Replace(Clock* clock) {
    return gCurrent.exchange(clock ? clock : &gReal);
}

int64_t SteadyClock::NowMs() {
    return SteadyNowMs();
}

void SteadyClock::SleepMs(int64_t ms) {
    SleepRealMs(ms);
}

void FakeClock::SleepMs(int64_t ms) {
    // A zero or negative sleep leaves virtual time as it is but still yields.
    if (ms > 0) {
        now_ += ms;
    }
    // Give threads that watch the clock a chance to run.
    std::this_thread::yield();
}

int64_t SteadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepRealMs(int64_t ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

}  // namespace platform
