#pragma once

#include "config/CLuminaireConfig.h"
#include "link/LightProfile.h"

namespace config {

// The light profiles the previews play for a configuration: its PIR stage
// settings (`H`), or its fixed level stepped without fading (`P`). The
// editor caps the fade times before it asks for these.
//
//   registry.PirPreview(index, PirPreviewProfile(cfg));
lnk::LightProfile PirPreviewProfile(const CLuminaireConfig& config);
lnk::LightProfile FixPreviewProfile(const CLuminaireConfig& config);

}  // namespace config
