#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lnk {

// The light profile a preview plays (`H` PIR preview, `P` FIX preview):
// lead, fade in to the on level, hold, fade out to the dim level, tail.
// Times in 0.1 s, levels in 0.1 %.
//
//   auto profile = LightProfile::Fix(config.fixLevel);
//   registry.FixPreview(index, profile);
struct LightProfile {
    static constexpr size_t kSize = 15;

    uint16_t leadTime = 0;
    uint16_t fadeInTime = 0;
    uint16_t onLevel = 0;
    uint16_t holdTime = 0;
    uint16_t fadeOutTime = 0;
    uint16_t dimLevel = 0;
    uint8_t offAllowed = 0;
    uint16_t tailTime = 0;

    // The PIR preview of a configuration's PIR settings.
    static LightProfile Pir(uint16_t fadeIn, uint16_t onLevel, uint16_t fadeOut, uint16_t dimLevel,
                            bool offAllowed);
    // The FIX preview: a steady level, stepped without fading.
    static LightProfile Fix(uint16_t level);

    // The 15 request bytes.
    std::vector<uint8_t> Encode() const;

    bool operator==(const LightProfile&) const = default;
};

}  // namespace lnk
