/*
 * Turns the results of reading a HEX file, inspecting its image and checking compatibility into
 * error boxes through the message box service. The value each ShowId returns is discarded.
 */
#include "firmware/FirmwareMessages.h"

namespace firmware {

void ShowHexReadFailure(app::MessageBoxService& boxes, app::OwnerWindow owner,
                        const HexReadResult& result) {
    // An OutOfMemory failure yields two ids, so two boxes appear one after the other, in the order
    // MessageIds lists them.
    for (const uint32_t id : result.MessageIds()) {
        (void)boxes.ShowId(owner, id, app::MessageIcon::Error);
    }
}

void ShowImageRefusal(app::MessageBoxService& boxes, app::OwnerWindow owner,
                      const ImageInfo& info) {
    if (const auto id = info.RefusalMessageId()) {
        (void)boxes.ShowId(owner, *id, app::MessageIcon::Error);
    }
}

void ShowCompatibilityRefusal(app::MessageBoxService& boxes, app::OwnerWindow owner,
                              const CompatibilityResult& result) {
    if (!result.allowed) {
        (void)boxes.ShowId(owner, result.messageId, app::MessageIcon::Error);
    }
}

}  // namespace firmware
