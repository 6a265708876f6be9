#pragma once

#include <cstdint>

#include "config/CLuminaireConfig.h"

namespace ops {

// An inclusive range of editor values, in the unit the editor shows (whole
// percent, whole seconds, lux).
struct ValueRange {
    int min = 0;
    int max = 0;
    bool operator==(const ValueRange&) const = default;
    int Clamp(int value) const { return value < min ? min : (value > max ? max : value); }
};

// The limits the configuration editor puts on the values it edits. Values
// loaded from files or luminaires are taken as they come; only the editor's
// controls are held to these. Luminaires whose firmware version major is 3
// take smaller DLS ranges and a fixed dim threshold.
//
//   auto range = EditorLimits::DlsFollowerLux(versionMajor);   // 40..300 for major 3
//   EditorLimits::FixUneditedValues(cfg, versionMajor);        // on every accepted edit
class EditorLimits {
public:
    static constexpr uint8_t kDefaultVersionMajor = 4;
    static constexpr uint8_t kSmallDlsVersionMajor = 3;

    static constexpr ValueRange kLevelPercent{10, 100};
    static constexpr ValueRange kPirFadeInSeconds{0, 10};
    static constexpr ValueRange kPirDelaySeconds{30, 1800};
    static constexpr ValueRange kPirFadeOutSeconds{0, 250};

    static ValueRange DlsFollowerLux(uint8_t versionMajor);
    static ValueRange DlsOnThresholdLux(uint8_t versionMajor);

    // The DLS dim threshold that goes with an on threshold: 400 lx above it,
    // or the fixed 345 lx a version-major-3 luminaire expects.
    static uint16_t DlsDimThreshold(uint16_t onThreshold, uint8_t versionMajor);

    // The DLS values the editor has no controls for, set on every accepted
    // edit: on level 100 %, dim level 30 %, off allowed, fade and delay 30 s,
    // and the dim threshold from the on threshold.
    static void FixUneditedValues(config::CLuminaireConfig& cfg, uint8_t versionMajor);
};

}  // namespace ops
