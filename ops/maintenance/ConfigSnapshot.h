#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/CLuminaireConfig.h"
#include "config/ConfigDiff.h"
#include "ops/ports/Ports.h"
#include "platform/DateTime.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// What a luminaire holds that an engineer set up and a firmware upgrade
// might lose: its active configuration (parameter block and the eight
// scheduler rows), its name with the name's attribute byte, and its
// description. Kept around an upgrade so it can be compared and restored.
//
//   auto before = ReadConfigSnapshot(registry, i);   // before the bootloader
//   ... upgrade ...
//   auto after = ReadConfigSnapshot(registry, i);
//   if (before && after && !CompareSnapshots(*before, *after).empty()) ...
struct ConfigSnapshot {
    std::string address;  // the luminaire's Bluetooth address
    platform::DateTime taken = platform::DateTime::MakeNull();
    std::string name;
    uint8_t nameAttribute = 0;
    std::string description;
    config::CLuminaireConfig configuration;  // its name and date are not the luminaire's

    bool operator==(const ConfigSnapshot&) const = default;
};

// Reads the snapshot silently (`o`, `t`, `q`, `x` for rows 0..7). Nothing
// when any read fails, is refused, or a row comes back with an error code:
// a partial snapshot would restore the wrong thing.
std::optional<ConfigSnapshot> ReadConfigSnapshot(lnk::LuminaireRegistry& registry, int index);

// The differences between two snapshots of one luminaire: name and
// description first, then the configuration field by field.
std::vector<config::ConfigDifference> CompareSnapshots(const ConfigSnapshot& before,
                                                       const ConfigSnapshot& after);

// Writes a snapshot back: the configuration with the usual write sequence
// under the page's bar (factory record, compatibility, `Q`, `X` rows 0..7,
// status), then the name and description where they differ from `current`.
// False at the first failure, refusal or non-zero result code; refusals and
// the luminaire's error codes are reported as they happen.
[[nodiscard]] bool RestoreConfigSnapshot(lnk::LuminaireRegistry& registry, int index,
                                         const ConfigSnapshot& snapshot,
                                         const ConfigSnapshot& current, const Ports& ports);

// The snapshot file's bytes and back. Decode gives nothing for a file that
// is not a whole snapshot of this format.
std::vector<uint8_t> EncodeConfigSnapshot(const ConfigSnapshot& snapshot);
std::optional<ConfigSnapshot> DecodeConfigSnapshot(std::span<const uint8_t> bytes);

}  // namespace ops
