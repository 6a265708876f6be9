/*
 * Assembles a complete emulated firmware on one luminaire: the application, configuration, DALI
 * drivers and bootloader modules, plus hooks that keep them consistent. Configuration changes feed
 * the application's work mode and change stamp. A successful addressing updates the application's
 * driver count, and a new application can reset the configuration. One `p` handler serves both
 * preview progress and addressing, chosen by whichever of 'D', 'H' or 'P' ran last.
 */
#include "sim/FullFirmware.h"

namespace sim {

namespace {

using Handler = EmulatedLuminaire::Handler;

// Runs `before` ahead of the installed handler of `command`.
void Precede(EmulatedLuminaire& luminaire, uint8_t command, std::function<void()> before) {
    // Captures the handler present now, so Precede must run after the handler it wraps is
    // installed.
    Handler inner = luminaire.GetHandler(command);
    luminaire.SetHandler(command, [inner, before](const lnk::Message& request) {
        before();
        return inner(request);
    });
}

}  // namespace

FullFirmware InstallFullFirmware(EmulatedLuminaire& luminaire, uint8_t drivers,
                                 const FullFirmwareOptions& options) {
    FullFirmware firmware;
    firmware.application = LuminaireFirmware::Install(luminaire);
    firmware.config = InstallConfigFirmware(luminaire);
    // Installed without its own `p`, so the preview `p` handler stays in place for the wrapper
    // below.
    firmware.drivers = EmulatedDaliDrivers::Install(luminaire, drivers, {.progressHandler = false});
    firmware.bootloader = EmulatedBootloader::Install(luminaire);

    // Plain pointers: the luminaire's handlers keep every object alive, and
    // the hooks run inside those handlers, under the luminaire's lock.
    LuminaireFirmware* application = firmware.application.get();
    ConfigFirmware* config = firmware.config.get();
    EmulatedDaliDrivers* dali = firmware.drivers.get();

    application->SetWorkMode(config->WorkMode());
    config->SetOnChange([application, config] {
        application->SetWorkMode(config->WorkMode());
        application->MarkParameterChange();
        config->SetLastChange(application->LastChange());
    });

    if (options.upgradeResetsConfiguration) {
        firmware.bootloader->OnNewApplication([application, config] {
            config->SetParams(ConfigFirmware::Parameters{});
            for (int row = 0; row < ConfigFirmware::kRows; ++row) {
                config->SetRow(row, ConfigFirmware::FactoryRow());
            }
            application->SetWorkMode(config->WorkMode());
            application->SetDescription("");
        });
    }

    application->SetDaliDrivers(drivers);
    dali->OnAddressed([application](uint8_t count) { application->SetDaliDrivers(count); });

    // Which procedure `p` follows; only touched by handlers, under the lock.
    auto addressingLast = std::make_shared<bool>(false);
    Precede(luminaire, 'D', [addressingLast] { *addressingLast = true; });
    Precede(luminaire, 'H', [addressingLast] { *addressingLast = false; });
    Precede(luminaire, 'P', [addressingLast] { *addressingLast = false; });
    Handler previewProgress = luminaire.GetHandler('p');
    luminaire.SetHandler(
        'p', [&luminaire, dali, previewProgress, addressingLast](const lnk::Message& request) {
            // Before any 'D', or after an 'H' or 'P', the preview handler answers.
            if (!*addressingLast) {
                return previewProgress(request);
            }
            if (!luminaire.LoggedIn()) {
                return EmulatedLuminaire::Reply{lnk::kFlagNotLoggedIn, {}};
            }
            return EmulatedLuminaire::Reply{0, dali->ProgressData()};
        });
    return firmware;
}

}  // namespace sim
