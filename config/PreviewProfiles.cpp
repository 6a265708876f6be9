/*
 * Builds preview light profiles straight from a configuration's fields: the PIR timings and
 * levels, or the single fixed level.
 */
#include "config/PreviewProfiles.h"

namespace config {

lnk::LightProfile PirPreviewProfile(const CLuminaireConfig& config) {
    return lnk::LightProfile::Pir(config.pirFadeInTime, config.pirOnLevel, config.pirFadeOutTime,
                                  config.pirDimLevel, config.pirOffAllowed != 0);
}

lnk::LightProfile FixPreviewProfile(const CLuminaireConfig& config) {
    return lnk::LightProfile::Fix(config.fixLevel);
}

}  // namespace config
