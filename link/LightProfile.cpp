/*
 * Builds the two preview light profiles from fixed lead, hold and tail times plus the fades and
 * levels the caller gives, and serializes a profile into its 15 request bytes in field order.
 */
#include "link/LightProfile.h"

#include "platform/ByteWriter.h"

namespace lnk {

namespace {

// Fixed parts of the two previews (0.1 s).
constexpr uint16_t kPirLead = 50;
// In 0.1 s: the PIR preview has a 5 s lead, 10 s hold and 5 s tail; the FIX preview has 2 s, 6 s
// and 2 s.
constexpr uint16_t kPirHold = 100;
constexpr uint16_t kPirTail = 50;
constexpr uint16_t kFixLead = 20;
constexpr uint16_t kFixHold = 60;
constexpr uint16_t kFixTail = 20;

}  // namespace

LightProfile LightProfile::Pir(uint16_t fadeIn, uint16_t onLevel, uint16_t fadeOut,
                               uint16_t dimLevel, bool offAllowed) {
    return {kPirLead,
            fadeIn,
            onLevel,
            kPirHold,
            fadeOut,
            dimLevel,
            offAllowed ? uint8_t{1} : uint8_t{0},
            kPirTail};
}

LightProfile LightProfile::Fix(uint16_t level) {
    // With zero fade times and equal on and dim levels, the light steps flat to the level, and off
    // is never allowed.
    return {kFixLead, 0, level, kFixHold, 0, level, 0, kFixTail};
}

std::vector<uint8_t> LightProfile::Encode() const {
    platform::ByteWriter w;
    w.U16(leadTime)
        .U16(fadeInTime)
        .U16(onLevel)
        .U16(holdTime)
        .U16(fadeOutTime)
        .U16(dimLevel)
        .U8(offAllowed)
        .U16(tailTime);
    return std::move(w).Take();
}

}  // namespace lnk
