#pragma once

#include <string>
#include <vector>

#include "register/RegisterRecords.h"

namespace reg {

// A sign of trouble found in a luminaire's history, with the sentence that
// explains it to the user (a tooltip, a line of text).
struct HealthMark {
    enum class Kind {
        CountersBackwards,  // work time or energy fell: controller replaced or reset
        ClockDrift,         // clock more than a minute off the computer's
        RepeatedDaliError,  // a DALI driver error seen on two visits or more
        EnergyPerHourUp,    // energy per work hour up by more than a fifth
    };
    Kind kind;
    std::string explanation;

    bool operator==(const HealthMark&) const = default;
};

inline constexpr int64_t kClockDriftLimitSeconds = 60;
inline constexpr double kEnergyRiseLimit = 1.20;
// Work between two readings below which energy per hour means little.
inline constexpr uint64_t kMinWorkSecondsForRate = 24 * 3600;

// At most one mark of each kind, describing the latest case; nothing for a
// healthy history. Dates in the texts are the computer's local dates.
std::vector<HealthMark> ComputeHealthMarks(const LuminaireHistory& history);

}  // namespace reg
