#pragma once

#include <memory>

#include "sim/ConfigFirmware.h"
#include "sim/EmulatedLuminaire.h"
#include "sim/LuminaireFirmware.h"

namespace sim {

// Every part of a luminaire's firmware on one emulated luminaire, wired
// together: a configuration written with `Q`/`X` shows in the status record
// as the work mode and the last parameter change, stamped with the
// luminaire's own clock.
//
//   auto fw = InstallFullFirmware(air->AddLuminaire(address, "Lamp 1"));
//   fw.application->SetPassword("4711");
struct FullFirmware {
    std::shared_ptr<LuminaireFirmware> application;
    std::shared_ptr<ConfigFirmware> config;
};

FullFirmware InstallFullFirmware(EmulatedLuminaire& luminaire);

}  // namespace sim
