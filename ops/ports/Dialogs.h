#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigDiff.h"
#include "ops/ports/DialogInputs.h"

namespace ops {

// The Qt-free halves of the dialogs that read from a luminaire or keep
// state while open; the dialog window draws one and calls it.
class DateDialog;
class PirSensorDialog;
class SendConfigurationDialog;
class ConfigEditorDialog;
class SchedulerEntryDialog;
class SliderDialog;
class StatusDialog;
class DriverInformationDialog;
class UpgradeDialog;
class AddressingDialog;

// Every modal dialog a flow opens, as a call that returns what the dialog
// returns after OK (nothing after Cancel). The Qt windows implement it;
// tests script it (ScriptedPorts); a terminal answers from its options.
//
//   auto login = ports.dialogs.AskLogin();
//   if (!login) return;          // Cancel
//   registry.Login(i, login->password);
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // "Login": the password.
    virtual std::optional<LoginInput> AskLogin() = 0;
    // "Change password": old and new password.
    virtual std::optional<ChangePasswordInput> AskChangePassword() = 0;
    // "Set name", pre-filled with `current`; OK refuses unless `level` is 4.
    virtual std::optional<NameInput> AskName(int level, const NameInput& current) = 0;
    // "Set date and time": `dialog` reads the luminaire's clock when it
    // opens (it may close at once) and runs the luminaire's clock text; OK
    // refuses unless `level` is 4.
    virtual std::optional<DateTimeInput> AskDateTime(int level, DateDialog& dialog) = 0;
    // "PIR sensor": shows and resets the sensor's maximal value; Close only.
    virtual void ShowPirSensor(PirSensorDialog& dialog) = 0;
    // "Light power settings": the maximal light power in % (10..100).
    virtual std::optional<uint8_t> AskLightPower(uint8_t currentPercent) = 0;

    // The larger dialogs, each over its own Qt-free half. True after OK;
    // the result is then in `dialog`.
    virtual bool AskSendConfiguration(SendConfigurationDialog& dialog) = 0;
    virtual bool EditConfiguration(ConfigEditorDialog& dialog) = 0;
    virtual bool AskSchedulerEntry(SchedulerEntryDialog& dialog) = 0;
    virtual bool AskSliderValue(SliderDialog& dialog) = 0;
    virtual void ShowStatus(StatusDialog& dialog) = 0;
    virtual void ShowDriverInformation(DriverInformationDialog& dialog) = 0;
    // The firmware upgrade dialog: shows the identities and runs the
    // upgrade when the user presses "Upgrade". True after OK.
    virtual bool RunUpgrade(UpgradeDialog& dialog) = 0;
    // The addressing dialog: the number of drivers, OK runs the procedure
    // and stays open after a failure. True after OK (it succeeded).
    virtual bool RunAddressing(AddressingDialog& dialog) = 0;
    // After an upgrade changed what the snapshot kept: the differences of
    // `luminaire`, field by field, and the offer to write the snapshot back;
    // true to write it back. A port without a view of its own answers
    // nothing, and the flow asks its question box instead.
    virtual std::optional<bool> AskRestoreSnapshot(
        const std::string& /*luminaire*/,
        const std::vector<config::ConfigDifference>& /*differences*/) {
        return std::nullopt;
    }
};

}  // namespace ops
