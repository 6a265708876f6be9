#pragma once

#include "firmware/FirmwareIdentity.h"

namespace firmware {

// What the upgrade flow asks of the luminaires tab around it: refresh the
// luminaire's row, re-evaluate the main window's controls, and hear of the
// identity read after an upgrade (the luminaire has already stored it as its
// firmware name and version). Every call has a do-nothing default, for
// headless use.
class UpgradeHost {
public:
    virtual ~UpgradeHost() = default;
    virtual void RefreshRow(int /*index*/) {}
    virtual void UpdateControls() {}
    virtual void StoreIdentity(int /*index*/, const FirmwareIdentity& /*identity*/) {}
};

}  // namespace firmware
