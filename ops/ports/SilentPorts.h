/*
 * Implements every port a flow needs with fixed answers, so a flow runs with no one to ask and
 * nothing shown. Boxes come back Ok and questions No; dialogs and file choosers report a cancel or
 * do nothing, and progress windows never cancel.
 */
#pragma once

#include "app/MessageBoxService.h"
#include "ops/ports/Dialogs.h"
#include "ops/ports/FileChooser.h"
#include "ops/ports/Ports.h"
#include "ops/ports/ProgressWindows.h"

namespace ops {

// Ports that show nothing: boxes are dropped (questions answered No), every
// dialog and file dialog is cancelled, progress windows are silent and
// never cancelled. For benchmarks and headless runs that give every input
// to the flows directly.
class SilentPorts final : public app::MessageBoxService,
                          public Dialogs,
                          public FileChooser,
                          public ProgressWindows {
public:
    // The four service references all point at this object, so it must outlive the returned Ports;
    // only the list page comes from the caller.
    Ports With(ListHost& list) { return Ports{*this, *this, *this, *this, list}; }

    std::optional<LoginInput> AskLogin() override { return std::nullopt; }
    std::optional<ChangePasswordInput> AskChangePassword() override { return std::nullopt; }
    std::optional<NameInput> AskName(int, const NameInput&) override { return std::nullopt; }
    // Unlike the terminal ports, the date dialog is never opened here, so no luminaire clock is
    // read.
    std::optional<DateTimeInput> AskDateTime(int, DateDialog&) override { return std::nullopt; }
    void ShowPirSensor(PirSensorDialog&) override {}
    std::optional<uint8_t> AskLightPower(uint8_t) override { return std::nullopt; }
    bool AskSendConfiguration(SendConfigurationDialog&) override { return false; }
    bool EditConfiguration(ConfigEditorDialog&) override { return false; }
    bool AskSchedulerEntry(SchedulerEntryDialog&) override { return false; }
    bool AskSliderValue(SliderDialog&) override { return false; }
    void ShowStatus(StatusDialog&) override {}
    void ShowDriverInformation(DriverInformationDialog&) override {}
    bool RunUpgrade(UpgradeDialog&) override { return false; }
    bool RunAddressing(AddressingDialog&) override { return false; }

    std::optional<std::filesystem::path> ChooseOpen(const FileRequest&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseSave(const FileRequest&) override {
        return std::nullopt;
    }

    std::unique_ptr<app::Progress> Make(ProgressWindowKind kind) override;

protected:
    app::MessageButton Show(app::OwnerWindow, const std::string&, const std::string&,
                            app::MessageIcon icon) override {
        // Questions get No and every other box Ok, the same fallbacks ScriptedPorts returns when
        // its script misses.
        return icon == app::MessageIcon::Question ? app::MessageButton::No : app::MessageButton::Ok;
    }
};

}  // namespace ops
