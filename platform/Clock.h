#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// A millisecond clock with sleep. Long procedures (erase and restart waits,
// addressing, previews, the emulator's model of time) read it through
// Clock::Current(), so tests can put a FakeClock in and run a 120 s limit in
// milliseconds. The link's own receive windows always use real time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() = 0;
    virtual void SleepMs(int64_t ms) = 0;

    static Clock& Current();
    static Clock& Real();
    // Replaces the current clock; nullptr restores the real one. Returns the
    // previous clock.
    static Clock* Replace(Clock* clock);
};

// The real monotonic clock.
class SteadyClock final : public Clock {
public:
    int64_t NowMs() override;
    void SleepMs(int64_t ms) override;
};

// Virtual time: SleepMs advances it at once, Advance moves it by hand.
class FakeClock final : public Clock {
public:
    explicit FakeClock(int64_t startMs = 1'000'000) : now_(startMs) {}
    int64_t NowMs() override { return now_.load(); }
    void SleepMs(int64_t ms) override;
    void Advance(int64_t ms) { now_ += ms; }

private:
    std::atomic<int64_t> now_;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(Clock::Replace(&clock)) {}
    ~ScopedClock() { Clock::Replace(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// Real elapsed milliseconds, for the link's windows and time-outs.
int64_t SteadyNowMs();
void SleepRealMs(int64_t ms);

}  // namespace platform
