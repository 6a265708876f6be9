#pragma once

#include <array>
#include <cstdint>

namespace config {

// The weekly scheduler of a configuration: 8 rows (Sunday..Saturday, then an
// eighth row no weekday shows) of 8 entries, held as four parallel grids
// indexed [row][entry]. An entry whose mode is 0 is empty.
struct SchedulerTable {
    static constexpr int kRows = 8;
    static constexpr int kEntries = 8;
    using Grid = std::array<std::array<uint8_t, kEntries>, kRows>;

    Grid hour{};
    Grid minute{};
    Grid mode{};
    Grid level{};  // whole percent; only FIX entries carry one

    bool operator==(const SchedulerTable&) const = default;
};

// Scheduler entry modes.
namespace entry_mode {
inline constexpr uint8_t kEmpty = 0;
inline constexpr uint8_t kPir = 1;
inline constexpr uint8_t kOff = 3;
inline constexpr uint8_t kFix = 4;
inline constexpr uint8_t kDls = 5;
}  // namespace entry_mode

}  // namespace config
