/*
 * Derives warning texts for a luminaire from its recorded readings. ComputeHealthMarks flattens
 * every reading of every visit into time-ordered samples and copies those with status counters
 * into a second list. Four checks each append at most one mark: counters that decreased, clock
 * drift over kClockDriftLimitSeconds, a DALI driver error on two or more visits, and energy per
 * work hour above kEnergyRiseLimit times a base. Marks come out in that fixed order.
 */
#include "register/HealthMarks.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace reg {

namespace {

// A sample points into the history instead of copying it, so it is valid only while the history
// given to ComputeHealthMarks lives.
struct Sample {
    TimeMs at;
    const std::string* visitId;
    const Reading* reading;
};

std::string Day(TimeMs ms) {
    const time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm local {};
    // localtime_r returns null when the time cannot be represented, and the day then shows as ?.
    if (localtime_r(&seconds, &local) == nullptr) {
        return "?";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

// Example: 3725 s gives "1 h 2 min", 125 s gives "2 min 5 s" and 45 s gives "45 s"; seconds are
// dropped once hours appear.
std::string Duration(int64_t seconds) {
    const int64_t h = seconds / 3600;
    const int64_t m = seconds % 3600 / 60;
    const int64_t s = seconds % 60;
    std::string text;
    if (h > 0) {
        text = std::to_string(h) + " h " + std::to_string(m) + " min";
    } else if (m > 0) {
        text = std::to_string(m) + " min " + std::to_string(s) + " s";
    } else {
        text = std::to_string(s) + " s";
    }
    return text;
}

std::string Rate(double whPerHour) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f Wh", whPerHour);
    return text;
}

// A drop in either counter counts; equal values do not.
bool WentBackwards(const StatusCounters& before, const StatusCounters& after) {
    return after.totalWorkSeconds < before.totalWorkSeconds ||
           after.totalEnergyWh < before.totalEnergyWh;
}

void CountersBackwards(const std::vector<Sample>& status, std::vector<HealthMark>& marks) {
    int times = 0;
    // last keeps the index of the latest decrease, which the message quotes; it is at least 1
    // whenever times is nonzero, so last - 1 is in range.
    size_t last = 0;
    for (size_t i = 1; i < status.size(); ++i) {
        if (WentBackwards(*status[i - 1].reading->status, *status[i].reading->status)) {
            ++times;
            last = i;
        }
    }
    if (times == 0) {
        return;
    }
    const auto& a = *status[last - 1].reading->status;
    const auto& b = *status[last].reading->status;
    // Work time is shown in whole hours, truncated: 7199 s shows as 1 h.
    std::string text =
        "Counters went backwards between " + Day(status[last - 1].at) + " and " +
        Day(status[last].at) + " (work time " + std::to_string(a.totalWorkSeconds / 3600) +
        " h to " + std::to_string(b.totalWorkSeconds / 3600) + " h, energy " +
        std::to_string(a.totalEnergyWh) + " Wh to " + std::to_string(b.totalEnergyWh) +
        " Wh): the controller was probably replaced or reset.";
    if (times > 1) {
        text += " This happened " + std::to_string(times) + " times.";
    }
    marks.push_back({HealthMark::Kind::CountersBackwards, text});
}

void ClockDrift(const std::vector<Sample>& samples, std::vector<HealthMark>& marks) {
    const Sample* latest = nullptr;
    std::set<std::string> visits;
    for (const auto& sample : samples) {
        // Readings without a clock part are skipped, and the limit applies to the absolute drift,
        // so being behind counts as much as being ahead.
        if (sample.reading->clock &&
            std::llabs(sample.reading->clock->driftSeconds) > kClockDriftLimitSeconds) {
            // Samples are in time order, so latest ends at the last drifting reading, which is the
            // one described.
            latest = &sample;
            visits.insert(*sample.visitId);
        }
    }
    if (latest == nullptr) {
        return;
    }
    const int64_t drift = latest->reading->clock->driftSeconds;
    // A positive drift is described as ahead, a negative one as behind.
    std::string text = "The luminaire's clock was " + Duration(std::llabs(drift)) +
                       (drift > 0 ? " ahead of" : " behind") + " the computer's on " +
                       Day(latest->at) +
                       "; more than a minute off means it drifts or lost its "
                       "time.";
    if (visits.size() > 1) {
        text += " Seen on " + std::to_string(visits.size()) + " visits.";
    }
    marks.push_back({HealthMark::Kind::ClockDrift, text});
}

void RepeatedDaliError(const std::vector<Sample>& status, std::vector<HealthMark>& marks) {
    std::vector<TimeMs> days;
    std::set<std::string> visits;
    for (const auto& sample : status) {
        // insert(...).second is true only for a visit's first errored reading, so each visit adds
        // one day: the time of its earliest error.
        if (sample.reading->status->daliDriverError && visits.insert(*sample.visitId).second) {
            days.push_back(sample.at);
        }
    }
    // A single visit with errors, however many readings, gives no mark.
    if (visits.size() < 2) {
        return;
    }
    std::string text =
        "A DALI driver reported an error on " + std::to_string(visits.size()) + " visits (";
    for (size_t i = 0; i < days.size(); ++i) {
        text += (i == 0 ? "" : ", ") + Day(days[i]);
    }
    text += "); the driver may be failing.";
    marks.push_back({HealthMark::Kind::RepeatedDaliError, text});
}

void EnergyPerHourUp(const std::vector<Sample>& status, std::vector<HealthMark>& marks) {
    // Only the counters since the last replacement or reset compare.
    size_t begin = 0;
    for (size_t i = 1; i < status.size(); ++i) {
        if (WentBackwards(*status[i - 1].reading->status, *status[i].reading->status)) {
            // begin ends at the reading just after the last decrease; earlier readings belong to
            // the previous counters.
            begin = i;
        }
    }
    // Fewer than two readings since that point leave nothing to compare.
    if (status.size() - begin < 2) {
        return;
    }
    auto counters = [&](size_t i) -> const StatusCounters& { return *status[i].reading->status; };
    // The base: the lifetime average at the first reading when it covers
    // enough work, otherwise the first interval that does.
    size_t baseEnd = begin;
    double base = 0.0;
    if (counters(begin).totalWorkSeconds >= kMinWorkSecondsForRate) {
        // Wh * 3600 / seconds is Wh per work hour; 500 Wh over 36000 s gives 50.0.
        base = static_cast<double>(counters(begin).totalEnergyWh) * 3600.0 /
               static_cast<double>(counters(begin).totalWorkSeconds);
    } else {
        size_t i = begin + 1;
        // Finds the first reading with at least kMinWorkSecondsForRate more work than begin; if
        // there is none, there is no base and no mark.
        while (i < status.size() &&
               counters(i).totalWorkSeconds - counters(begin).totalWorkSeconds <
                   kMinWorkSecondsForRate) {
            ++i;
        }
        if (i >= status.size()) {
            return;
        }
        // No decrease lies after begin, so these differences are never negative.
        base = static_cast<double>(counters(i).totalEnergyWh - counters(begin).totalEnergyWh) *
               3600.0 /
               static_cast<double>(counters(i).totalWorkSeconds - counters(begin).totalWorkSeconds);
        baseEnd = i;
    }
    // The latest: from the last reading back until enough work is covered,
    // never reaching into the base.
    const size_t last = status.size() - 1;
    // The base uses readings up to baseEnd; with no reading after it there is no separate latest
    // interval.
    if (last <= baseEnd) {
        return;
    }
    size_t from = last;
    // Walks back from the last reading until the span covers enough work; it can stop at baseEnd,
    // so the two intervals may share that reading but never overlap.
    while (from > baseEnd && counters(last).totalWorkSeconds - counters(from).totalWorkSeconds <
                                 kMinWorkSecondsForRate) {
        --from;
    }
    const uint64_t work = counters(last).totalWorkSeconds - counters(from).totalWorkSeconds;
    // Too little work even back to baseEnd, or a zero base, leaves the rise unmeasurable; the base
    // check also keeps the division below from dividing by zero.
    if (work < kMinWorkSecondsForRate || base <= 0.0) {
        return;
    }
    const double latest =
        static_cast<double>(counters(last).totalEnergyWh - counters(from).totalEnergyWh) * 3600.0 /
        static_cast<double>(work);
    if (latest <= base * kEnergyRiseLimit) {
        return;
    }
    // Example: base 50.0 and latest 61.0 give (1.22 - 1) * 100, rounded to +22 %.
    const long rise = std::lround((latest / base - 1.0) * 100.0);
    marks.push_back({HealthMark::Kind::EnergyPerHourUp,
                     "Energy per work hour rose from " + Rate(base) + " up to " +
                         Day(status[baseEnd].at) + " to " + Rate(latest) + " between " +
                         Day(status[from].at) + " and " + Day(status[last].at) + " (+" +
                         std::to_string(rise) + " %); the driver or the LEDs may be ageing."});
}

}  // namespace

std::vector<HealthMark> ComputeHealthMarks(const LuminaireHistory& history) {
    std::vector<Sample> samples;
    for (const auto& visit : history.visits) {
        for (const auto& reading : visit.readings) {
            samples.push_back({reading.readMs, &visit.visit.id, &reading});
        }
    }
    // stable_sort keeps readings with equal times in visit order and, within a visit, in reading
    // order.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample& a, const Sample& b) { return a.at < b.at; });
    std::vector<Sample> status;
    // The three counter checks dereference status without testing it, so only readings that have
    // it go in this list; the clock check gets every sample.
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(status),
                 [](const Sample& s) { return s.reading->status.has_value(); });

    std::vector<HealthMark> marks;
    CountersBackwards(status, marks);
    ClockDrift(samples, marks);
    RepeatedDaliError(status, marks);
    EnergyPerHourUp(status, marks);
    return marks;
}

}  // namespace reg
