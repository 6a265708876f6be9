#pragma once

#include <cstdint>
#include <memory>

#include "sim/ConfigFirmware.h"
#include "sim/EmulatedBootloader.h"
#include "sim/EmulatedDaliDrivers.h"
#include "sim/EmulatedLuminaire.h"
#include "sim/LuminaireFirmware.h"

namespace sim {

// Every part of a luminaire's firmware on one emulated luminaire, wired
// together:
//  - a configuration written with `Q`/`X` shows in the status record as the
//    work mode and the last parameter change, stamped with the luminaire's
//    own clock;
//  - the status record counts the drivers the last addressing found;
//  - `p` reports the procedure started last: a preview (`H`/`P`) or the
//    addressing (`D`).
//
//   auto fw = InstallFullFirmware(air->AddLuminaire(address, "Lamp 1"), 3);
//   fw.application->SetPassword("4711");
struct FullFirmware {
    std::shared_ptr<LuminaireFirmware> application;
    std::shared_ptr<ConfigFirmware> config;
    std::shared_ptr<EmulatedDaliDrivers> drivers;
    std::shared_ptr<EmulatedBootloader> bootloader;
};

struct FullFirmwareOptions {
    // A new firmware's first start puts the configuration (parameter block
    // and scheduler) back to the factory's and empties the description, as
    // a firmware with a changed configuration layout does.
    bool upgradeResetsConfiguration = false;
};

FullFirmware InstallFullFirmware(EmulatedLuminaire& luminaire, uint8_t drivers = 2,
                                 const FullFirmwareOptions& options = {});

}  // namespace sim
