#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/StatusRecord.h"

namespace lnk {

// The factory record a luminaire answers to `b`: its factory texts, which
// sensors the factory enabled, and the energy counters at installation (Wh).
//
//   auto factory = DecodeFactoryRecord(answer.Data());
//   if (factory && !factory->pirEnabled) ...
struct FactoryRecord {
    static constexpr size_t kSize = 78;
    static constexpr size_t kTextASize = 12;
    static constexpr size_t kTextBSize = 9;

    std::string textA;
    std::string textB;
    uint32_t factoryValue1 = 0;  // kept as read
    uint32_t factoryValue2 = 0;
    uint32_t factoryValue3 = 0;
    bool dlsEnabled = false;
    bool pirEnabled = false;
    uint8_t factoryByte = 0;  // kept as read
    std::array<uint32_t, StatusRecord::kEnergyCounters> energyAtInstallation{};

    // The two texts as the luminaire's factory text, "A B".
    std::string Text() const { return textA + " " + textB; }
    uint64_t TotalEnergyAtInstallation() const;

    bool operator==(const FactoryRecord&) const = default;
};

// Decodes the answer data of `b`; nothing when it is shorter than the record.
std::optional<FactoryRecord> DecodeFactoryRecord(std::span<const uint8_t> data);

// Energy used since installation in kWh (remainder dropped): the status
// counters less those at installation, 0 when the latter are larger.
uint64_t EnergySinceInstallationKwh(const StatusRecord& status, const FactoryRecord& factory);

}  // namespace lnk
