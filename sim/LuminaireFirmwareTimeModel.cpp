// The emulated firmware's time model: the light level at any moment (forced
// output, a preview's profile, the steady selection level, the base level)
// and the counters it drives as the clock moves on.

#include <algorithm>

#include "platform/Clock.h"
#include "sim/LuminaireFirmware.h"

namespace sim {

namespace {

constexpr int64_t kTenthMs = 100;
// Previews are integrated in slices this long, so ramps count into the
// right light-level bins.
constexpr int64_t kSliceMs = 100;

int64_t NowMs() {
    return platform::Clock::Current().NowMs();
}

}  // namespace

int64_t LuminaireFirmware::Profile::DurationMs() const {
    // Adds the five phase times, given in tenths of a second, and returns milliseconds: lead 10,
    // fade-in 20, hold 30, fade-out 20 and tail 0 give 8000 ms. The levels and the off flag do not
    // count.
    return (int64_t{lead} + fadeIn + hold + fadeOut + tail) * kTenthMs;
}

size_t LuminaireFirmware::Bin(uint16_t level) {
    if (level == 0) {
        return 0;
    }
    if (level >= 1000) {
        return 11;
    }
    // 999 lands in bin 10, and 1000 or more in bin 11.
    return level / 100 + 1;  // 0.1-9.9 % -> 1, 10-19.9 % -> 2 ...
}

void LuminaireFirmware::Advance() {
    const int64_t now = NowMs();
    // If the platform clock went back, the counters stay as they are and counting goes on from the
    // new now.
    if (now < lastUpdateMs_) {
        lastUpdateMs_ = now;  // another clock was put in: start counting from here
        return;
    }
    int64_t t = lastUpdateMs_;
    while (t < now) {
        int64_t step = now - t;
        // While a preview runs, each step stops at the next 100 ms slice and at the preview's end.
        // Past the end the preview is dropped and the rest is taken in one step: a 250 ms preview
        // with 1000 ms elapsed gives steps of 100, 100 and 50, then 750 at the non-preview level.
        if (previewRunning_) {
            const int64_t end = previewStartMs_ + profile_.DurationMs();
            if (t >= end) {
                previewRunning_ = false;
                continue;
            }
            step = std::min({step, kSliceMs, end - t});
        }
        Accumulate(step, LevelAt(t));
        t += step;
    }
    // Handles a now that lands exactly on the preview's end, which the loop leaves without
    // checking.
    EndPreviewIfDone(now);
    lastUpdateMs_ = now;
}

void LuminaireFirmware::Accumulate(int64_t ms, uint16_t level) {
    const auto span = static_cast<uint64_t>(ms);
    workMs_[Bin(level)] += span;
    // Modes 0, 1 and 5 feed the fixed, PIR and DLS times, and mode 6 feeds both PIR and DLS; any
    // other mode adds no mode time.
    switch (workMode_) {
        case 0:
            fixModeMs_ += span;
            break;
        case 1:
            pirModeMs_ += span;
            break;
        case 5:
            dlsModeMs_ += span;
            break;
        case 6:
            pirModeMs_ += span;
            dlsModeMs_ += span;
            break;
        default:
            break;
    }
    // W * (level / 1000) * ms / 3.6e6 h, in micro-Wh.
    energyMicroWh_ += uint64_t{nominalPowerW_} * level * span / 3600;
    // Level 1000 warms 5.0 °C above ambient, so 200 becomes 250 tenths.
    temperature_ = static_cast<int16_t>(ambient_ + level / 20);
    temperatureMax_ = std::max(temperatureMax_, temperature_);
    temperatureMin_ = std::min(temperatureMin_, temperature_);
}

uint16_t LuminaireFirmware::LevelAt(int64_t nowMs) const {
    // Forcing wins over a preview, a preview over the steady selection level, and the steady level
    // over the base level.
    if (forced_) {
        return 1000;
    }
    if (previewRunning_) {
        const Profile& p = profile_;
        // The lead holds the low level and the fade-in starts from it, while the fade-out always
        // ends at the dim level. With low 0, on 800 and a 1000 ms fade-in, 250 ms in gives 200.
        const int64_t low = p.offAllowed != 0 ? 0 : p.dimLevel;
        const int64_t lead = p.lead * kTenthMs;
        const int64_t fadeIn = p.fadeIn * kTenthMs;
        const int64_t hold = p.hold * kTenthMs;
        const int64_t fadeOut = p.fadeOut * kTenthMs;
        int64_t e = nowMs - previewStartMs_;
        auto ramp = [](int64_t from, int64_t to, int64_t at, int64_t length) {
            return static_cast<uint16_t>(from + (to - from) * at / length);
        };
        if (e < lead) {
            return static_cast<uint16_t>(low);
        }
        e -= lead;
        if (e < fadeIn) {
            return ramp(low, p.onLevel, e, fadeIn);
        }
        e -= fadeIn;
        if (e < hold) {
            return p.onLevel;
        }
        e -= hold;
        if (e < fadeOut) {
            return ramp(p.onLevel, p.dimLevel, e, fadeOut);
        }
        return p.dimLevel;
    }
    if (steadyLevel_ >= 0) {
        return static_cast<uint16_t>(steadyLevel_);
    }
    return baseLevel_;
}

uint8_t LuminaireFirmware::StageAt(int64_t nowMs) const {
    if (!previewRunning_) {
        return kIdle;
    }
    int64_t e = nowMs - previewStartMs_;
    // Stages 1 to 4 follow the four phase limits, and a zero-length phase is skipped because e < 0
    // never holds. After the fade-out comes kTail.
    const int64_t limits[] = {profile_.lead, profile_.fadeIn, profile_.hold, profile_.fadeOut};
    uint8_t stage = kLead;
    for (const int64_t tenths : limits) {
        if (e < tenths * kTenthMs) {
            return stage;
        }
        e -= tenths * kTenthMs;
        ++stage;
    }
    return kTail;
}

void LuminaireFirmware::EndPreviewIfDone(int64_t nowMs) {
    if (previewRunning_ && nowMs >= previewStartMs_ + profile_.DurationMs()) {
        previewRunning_ = false;
    }
}

}  // namespace sim
