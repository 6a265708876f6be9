#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/DateTime.h"

namespace lnk {

// The status record a luminaire answers to `e`: error flags, temperatures,
// login level, output state, counters of work time, modes and energy.
// Temperatures are in 0.1 degC, times in seconds, energy in Wh.
//
//   auto record = DecodeStatusRecord(answer.Data());
//   if (!record) return CommandResult::Fail();   // short answer
struct StatusRecord {
    static constexpr size_t kSize = 143;
    static constexpr uint8_t kOutputForced100 = 3;
    static constexpr size_t kWorkTimeBins = 12;  // 0 %, 1-9 %, 10-19 % ... 90-99 %, 100 %
    static constexpr size_t kEnergyCounters = 8;

    uint16_t head0 = 0;  // kept as read
    uint16_t head1 = 0;  // kept as read
    uint32_t errorsCurrent = 0;
    uint32_t errorsSinceReset = 0;
    uint32_t errorsSinceInstallation = 0;
    int16_t pcbTemperature = 0;
    // 1 or 2 when logged in; any other value read is held as 0.
    uint8_t loginLevel = 0;
    uint16_t reserved19 = 0;  // kept as read
    uint8_t outputState = 0;
    uint8_t daliDrivers = 0;
    uint16_t systemStarts = 0;
    uint8_t reserved29 = 0;  // kept as read
    uint16_t pirMaximum = 0;
    std::array<uint32_t, kWorkTimeBins> workTime{};
    uint32_t pirModeTime = 0;
    uint32_t dlsModeTime = 0;
    uint32_t fixModeTime = 0;
    uint32_t pirActivations = 0;
    uint32_t dlsActivations = 0;
    int16_t pcbTemperatureMax = 0;
    int16_t pcbTemperatureMin = 0;
    uint8_t workMode = 0;
    platform::DateTime lastChange = platform::DateTime::MakeNull();
    std::array<uint32_t, kEnergyCounters> energy{};

    uint64_t TotalWorkTime() const;
    uint64_t TotalEnergy() const;
    bool Forced100() const { return outputState == kOutputForced100; }

    bool operator==(const StatusRecord&) const = default;
};

// Decodes the answer data of `e`; nothing when it is shorter than the record.
std::optional<StatusRecord> DecodeStatusRecord(std::span<const uint8_t> data);

}  // namespace lnk
