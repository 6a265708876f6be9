/*
 * Supplies the editor's DLS limits by firmware version major: major 3 gets narrower lux ranges and
 * a fixed dim threshold, any other major gets wider ranges and a threshold derived from the on
 * threshold.
 */
#include "ops/config_editor/EditorLimits.h"

#include <cstdint>

namespace ops {

namespace {

// Levels are in 0.1 % and times in 0.1 s, so 1000 is 100 % and 300 is 30 s.
constexpr uint16_t kDlsOnLevel = 1000;
constexpr uint16_t kDlsDimLevel = 300;
constexpr uint8_t kDlsOffAllowed = 1;
constexpr uint16_t kDlsFadeTime = 300;
constexpr uint16_t kDlsDelayTime = 300;
constexpr uint16_t kDimThresholdOffset = 400;
constexpr uint16_t kSmallDlsDimThreshold = 345;

}  // namespace

ValueRange EditorLimits::DlsFollowerLux(uint8_t versionMajor) {
    return versionMajor == kSmallDlsVersionMajor ? ValueRange{40, 300} : ValueRange{40, 400};
}

ValueRange EditorLimits::DlsOnThresholdLux(uint8_t versionMajor) {
    return versionMajor == kSmallDlsVersionMajor ? ValueRange{40, 140} : ValueRange{40, 400};
}

uint16_t EditorLimits::DlsDimThreshold(uint16_t onThreshold, uint8_t versionMajor) {
    if (versionMajor == kSmallDlsVersionMajor) {
        return kSmallDlsDimThreshold;
    }
    // A threshold loaded from a file can be anything; never wrap below it.
    const int dim = onThreshold + kDimThresholdOffset;
    return static_cast<uint16_t>(dim > UINT16_MAX ? UINT16_MAX : dim);
}

void EditorLimits::FixUneditedValues(config::CLuminaireConfig& cfg, uint8_t versionMajor) {
    cfg.dlsOnLevel = kDlsOnLevel;
    cfg.dlsDimLevel = kDlsDimLevel;
    cfg.dlsOffAllowed = kDlsOffAllowed;
    cfg.dlsFadeTime = kDlsFadeTime;
    cfg.dlsDelayTime = kDlsDelayTime;
    // This is set after the fixed fields, from whatever on threshold the edit left.
    cfg.dlsDimThreshold = DlsDimThreshold(cfg.dlsOnThreshold, versionMajor);
}

}  // namespace ops
