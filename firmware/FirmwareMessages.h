#pragma once

#include "app/MessageBoxService.h"
#include "firmware/Compatibility.h"
#include "firmware/HexReadResult.h"
#include "firmware/ImageInfo.h"

namespace firmware {

// The boxes that tell the user why a firmware file or image is refused, all
// with the error icon. Each shows nothing when its result allows going on,
// so a dialog can call them unconditionally.
void ShowHexReadFailure(app::MessageBoxService& boxes, app::OwnerWindow owner,
                        const HexReadResult& result);
void ShowImageRefusal(app::MessageBoxService& boxes, app::OwnerWindow owner, const ImageInfo& info);
void ShowCompatibilityRefusal(app::MessageBoxService& boxes, app::OwnerWindow owner,
                              const CompatibilityResult& result);

}  // namespace firmware
