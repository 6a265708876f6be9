/*
 * Turns a luminaire configuration into what its light level does over a day and after a PIR
 * detection, for plotting. A day is a run of spans up to the day's end, each with a kind and a
 * rest and an on level in tenths of a percent: one span for a fixed work mode, or one per
 * scheduler entry of the weekday's row. At finds the span for a minute; PirResponse gives the four
 * corner points of the PIR curve and PirLevelAt interpolates between them.
 */
#include "ops/config_editor/DayProfile.h"

#include <algorithm>

#include "config/Scheduler.h"
#include "ops/config_editor/ConfigEditorDialog.h"

namespace ops {

namespace {

namespace wm = config::work_mode;
namespace em = config::entry_mode;

// Scheduler entry levels are whole percent; configuration levels are ten times that.
constexpr uint16_t kPercentToTenths = 10;

uint16_t PirRest(const config::CLuminaireConfig& cfg) {
    // With off allowed the resting level is zero rather than the dim level.
    return cfg.pirOffAllowed != 0 ? 0 : cfg.pirDimLevel;
}

uint16_t DlsRest(const config::CLuminaireConfig& cfg) {
    return cfg.dlsOffAllowed != 0 ? 0 : cfg.dlsDimLevel;
}

// The span a work mode gives all day.
ProfileSpan ModeSpan(const config::CLuminaireConfig& cfg, uint8_t mode) {
    switch (mode) {
        case wm::kPir:
            return {0, 0, SpanKind::Pir, PirRest(cfg), cfg.pirOnLevel};
        case wm::kDls:
            return {0, 0, SpanKind::Dls, DlsRest(cfg), cfg.dlsOnLevel};
        case wm::kDlsPir:
            // Combined mode rests at the DLS dim level and rises to the PIR on level.
            return {0, 0, SpanKind::DlsPir, DlsRest(cfg), cfg.pirOnLevel};
        default:
            return {0, 0, SpanKind::Fix, cfg.fixLevel, cfg.fixLevel};
    }
}

// The span of a scheduler entry.
ProfileSpan EntrySpan(const config::CLuminaireConfig& cfg, uint8_t mode, uint8_t level) {
    switch (mode) {
        case em::kPir:
            return ModeSpan(cfg, wm::kPir);
        case em::kDls:
            return ModeSpan(cfg, wm::kDls);
        case em::kOff:
            return {0, 0, SpanKind::Off, 0, 0};
        // Any other entry mode is drawn as FIX at the entry's level: 50 % becomes 500.
        default: {
            const auto tenths = static_cast<uint16_t>(level * kPercentToTenths);
            return {0, 0, SpanKind::Fix, tenths, tenths};
        }
    }
}

}  // namespace

// Spans are in ascending order of end minute, so the first one ending after the minute holds it;
// minutes before the first entry's start also fall in the first span, and minutes past the day's
// end in the last. Needs at least one span.
const ProfileSpan& DayProfile::At(int minute) const {
    for (const auto& span : spans) {
        if (minute < span.endMinute) {
            return span;
        }
    }
    return spans.back();
}

DayProfile DayProfiles::Day(const config::CLuminaireConfig& cfg, int weekday) {
    // Read the configuration as the editor would open it (old codes, damaged
    // rows), so the plot shows what would be uploaded.
    config::CLuminaireConfig c = cfg;
    // Works on a copy, with both sensors assumed present, so the caller's configuration is
    // untouched.
    ConfigEditorDialog::PrepareForLuminaire(c, true, true);

    DayProfile day;
    if (c.workMode != wm::kScheduler) {
        ProfileSpan span = ModeSpan(c, c.workMode);
        span.endMinute = DayProfile::kMinutesPerDay;
        day.spans.push_back(span);
        return day;
    }
    // A weekday outside 0..6 reads row 0.
    const int row = weekday >= 0 && weekday < 7 ? weekday : 0;
    config::SortRow(c.scheduler, row, -1, -1);
    for (int i = 0; i < config::SchedulerTable::kEntries; ++i) {
        // The first empty entry ends the row's list.
        if (c.scheduler.mode[row][i] == em::kEmpty) {
            break;
        }
        ProfileSpan span = EntrySpan(c, c.scheduler.mode[row][i], c.scheduler.level[row][i]);
        // A time no day has (from a damaged file) starts at the end of the day.
        span.startMinute = std::min(c.scheduler.hour[row][i] * 60 + c.scheduler.minute[row][i],
                                    DayProfile::kMinutesPerDay);
        // Each entry's start closes the previous span: entries at 06:00 and 22:00 give spans
        // ending at 1320 and at the day's end.
        if (!day.spans.empty()) {
            day.spans.back().endMinute = span.startMinute;
        }
        day.spans.push_back(span);
    }
    day.spans.back().endMinute = DayProfile::kMinutesPerDay;
    return day;
}

std::array<DayProfile, 7> DayProfiles::Week(const config::CLuminaireConfig& cfg) {
    std::array<DayProfile, 7> week;
    for (int d = 0; d < 7; ++d) {
        week[d] = Day(cfg, d);
    }
    return week;
}

std::vector<ProfilePoint> DayProfiles::PirResponse(const config::CLuminaireConfig& cfg) {
    // Times are tenths of a second: fade-in 20, delay 600, fade-out 50, rest 200, on 1000 give
    // (0,200), (20,1000), (620,1000), (670,200).
    const int rest = PirRest(cfg);
    const int on = cfg.pirOnLevel;
    const int fadeIn = cfg.pirFadeInTime;
    const int held = fadeIn + cfg.pirDelayTime;
    const int back = held + cfg.pirFadeOutTime;
    return {{0, rest}, {fadeIn, on}, {held, on}, {back, rest}};
}

int DayProfiles::PirLevelAt(const config::CLuminaireConfig& cfg, int tenths) {
    const auto points = PirResponse(cfg);
    if (tenths <= points.front().tenths) {
        return points.front().level;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const ProfilePoint& a = points[i - 1];
        const ProfilePoint& b = points[i];
        if (tenths <= b.tenths) {
            // A zero-length step, such as no fade, jumps straight to the later level.
            if (b.tenths == a.tenths) {
                return b.level;
            }
            // Linear with integer division: at 10 tenths in the example above, 200 + 800*10/20 =
            // 600.
            return a.level + (b.level - a.level) * (tenths - a.tenths) / (b.tenths - a.tenths);
        }
    }
    // After the fade-out the level stays at rest.
    return points.back().level;
}

}  // namespace ops
