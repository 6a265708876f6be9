#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "config/CLuminaireConfig.h"

namespace ops {

// What drives the light during a span of the day.
enum class SpanKind : uint8_t {
    Off,     // light off
    Fix,     // a steady level
    Pir,     // the resting level, up to the on level while someone passes
    Dls,     // follows daylight somewhere between the band's ends
    DlsPir,  // daylight control, lifted by the presence sensor
};

// One span of a day, [start, end) in minutes from midnight. Levels are in
// 0.1 %: `low` is where the light rests (the steady level of Off and Fix),
// `high` the top it can reach (equal to low for Off and Fix).
struct ProfileSpan {
    int startMinute = 0;
    int endMinute = 0;
    SpanKind kind = SpanKind::Fix;
    uint16_t low = 0;
    uint16_t high = 0;
    bool operator==(const ProfileSpan&) const = default;
};

// The light of one day as a view can plot it: spans covering 00:00 to
// 24:00 without gaps, in time order.
struct DayProfile {
    static constexpr int kMinutesPerDay = 24 * 60;
    std::vector<ProfileSpan> spans;

    // The span running at a minute of the day (0..1439).
    const ProfileSpan& At(int minute) const;
};

// A point of the light's answer to one detection: time since the detection
// in 0.1 s, level in 0.1 %.
struct ProfilePoint {
    int tenths = 0;
    int level = 0;
    bool operator==(const ProfilePoint&) const = default;
};

// What a configuration will do over a day, computed from the configuration
// alone, as the editor's day plot shows it before anything is uploaded.
// There is no daylight or traffic in it: daylight control is a band between
// its ends, presence control rests low and reaches its on level when
// someone passes (PirResponse gives the shape of one such pass).
//
//   DayProfile day = DayProfiles::Day(cfg, 3);         // Wednesday
//   uint16_t at3am = day.At(3 * 60).low;
class DayProfiles {
public:
    // The day of a weekday (0 = Sunday); only the scheduler differs by day.
    static DayProfile Day(const config::CLuminaireConfig& cfg, int weekday);
    static std::array<DayProfile, 7> Week(const config::CLuminaireConfig& cfg);

    // The light's answer to one detection: from the resting level, fade in
    // to the on level, stay for the delay, fade out back down.
    static std::vector<ProfilePoint> PirResponse(const config::CLuminaireConfig& cfg);
    // The level of that answer at a time after the detection, interpolated.
    static int PirLevelAt(const config::CLuminaireConfig& cfg, int tenths);
};

}  // namespace ops
