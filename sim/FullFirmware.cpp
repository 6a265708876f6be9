#include "sim/FullFirmware.h"

namespace sim {

FullFirmware InstallFullFirmware(EmulatedLuminaire& luminaire) {
    FullFirmware firmware;
    firmware.application = LuminaireFirmware::Install(luminaire);
    firmware.config = InstallConfigFirmware(luminaire);
    firmware.application->SetWorkMode(firmware.config->WorkMode());
    // Plain pointers: the luminaire's handlers keep both objects alive, and
    // the hook runs inside those handlers.
    LuminaireFirmware* application = firmware.application.get();
    ConfigFirmware* config = firmware.config.get();
    config->SetOnChange([application, config] {
        application->SetWorkMode(config->WorkMode());
        application->MarkParameterChange();
        config->SetLastChange(application->LastChange());
    });
    return firmware;
}

}  // namespace sim
