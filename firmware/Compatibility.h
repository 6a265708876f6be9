#pragma once

#include <cstdint>
#include <string_view>

namespace firmware {

// Whether a new image may replace the luminaire's current firmware, and the
// message that refuses it.
struct CompatibilityResult {
    bool allowed = true;
    uint32_t messageId = 0;  // set when refused
};

// Firmware named "Z4EV" only takes images of the same major version (the
// leading number of "2.05.01" is 2); other firmware is not checked. A version
// text without a leading number cannot prove the same major and is refused.
//
//   if (!CheckCompatibility(current.name, current.version, info.version).allowed) ...
[[nodiscard]] CompatibilityResult CheckCompatibility(std::string_view currentName,
                                                     std::string_view currentVersion,
                                                     std::string_view newVersion);

}  // namespace firmware
