#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/Progress.h"
#include "ops/ports/Dialogs.h"
#include "ops/ports/FileChooser.h"
#include "ops/ports/ListHost.h"
#include "ops/ports/Ports.h"
#include "ops/ports/ProgressWindows.h"

namespace cli {

struct RunContext;

// The ports one luminaire's flow runs against in a batch job. The dialogs
// answer from the command line (the password, the chosen file) and run the
// upgrade dialog's button at once; the list page's bar and every progress
// window the flow makes are that luminaire's bar; rows and controls have no
// window to update. Boxes go to the run's boxes, which file them under the
// job's luminaire.
//
//   JobPorts job(context, index);
//   job.SetOpenFile(hexPath);
//   ops::FirmwareUpgradeFlow::Run(context.registry, index, job.Bundle(), folder);
class JobPorts final : public ops::Dialogs,
                       public ops::FileChooser,
                       public ops::ProgressWindows,
                       public ops::ListHost {
public:
    JobPorts(RunContext& context, int index);

    ops::Ports Bundle();
    // What ChooseOpen / ChooseSave answer; nothing (Cancel) until set.
    void SetOpenFile(std::filesystem::path path) { openFile_ = std::move(path); }
    void SetSaveFile(std::filesystem::path path) { saveFile_ = std::move(path); }
    app::Progress& Bar() { return *bar_; }
    // The number of drivers the addressing dialog is answered with.
    void SetAddressingDrivers(uint8_t count) { addressingDrivers_ = count; }
    // What the command line does in the driver information dialog.
    void OnDriverInformation(std::function<void(ops::DriverInformationDialog&)> handler) {
        driverInformation_ = std::move(handler);
    }

    // Dialogs
    std::optional<ops::LoginInput> AskLogin() override;
    std::optional<ops::ChangePasswordInput> AskChangePassword() override { return std::nullopt; }
    std::optional<ops::NameInput> AskName(int, const ops::NameInput&) override {
        return std::nullopt;
    }
    std::optional<ops::DateTimeInput> AskDateTime(int, ops::DateDialog&) override {
        return std::nullopt;
    }
    void ShowPirSensor(ops::PirSensorDialog&) override {}
    std::optional<uint8_t> AskLightPower(uint8_t) override { return std::nullopt; }
    bool AskSendConfiguration(ops::SendConfigurationDialog&) override { return false; }
    bool EditConfiguration(ops::ConfigEditorDialog&) override { return false; }
    bool AskSchedulerEntry(ops::SchedulerEntryDialog&) override { return false; }
    bool AskSliderValue(ops::SliderDialog&) override { return false; }
    void ShowStatus(ops::StatusDialog&) override {}
    void ShowDriverInformation(ops::DriverInformationDialog& dialog) override {
        if (driverInformation_) {
            driverInformation_(dialog);
        }
    }
    bool RunUpgrade(ops::UpgradeDialog& dialog) override;
    bool RunAddressing(ops::AddressingDialog& dialog) override;

    // FileChooser
    std::optional<std::filesystem::path> ChooseOpen(const ops::FileRequest&) override {
        return openFile_;
    }
    std::optional<std::filesystem::path> ChooseSave(const ops::FileRequest&) override {
        return saveFile_;
    }

    // ProgressWindows: the luminaire's own bar, whatever the kind.
    std::unique_ptr<app::Progress> Make(ops::ProgressWindowKind kind) override;

    // ListHost
    app::OwnerWindow Owner() const override { return nullptr; }
    int RowCount() const override { return 1; }  // the job's own luminaire
    void RefreshLuminaire(int) override {}
    void UpdateControls() override {}
    void SetIdle(bool) override {}
    void SetBusy(bool) override {}
    void ShowProgress(int range) override { bar_->SetRange(range); }
    void StepProgress() override { bar_->Step(1); }
    void HideProgress() override {}
    void ClearRows() override {}
    void RebuildRows() override {}
    void DeselectAll() override {}

private:
    RunContext& context_;
    std::unique_ptr<app::Progress> bar_;
    std::optional<std::filesystem::path> openFile_;
    std::optional<std::filesystem::path> saveFile_;
    std::function<void(ops::DriverInformationDialog&)> driverInformation_;
    uint8_t addressingDrivers_ = 0;
};

}  // namespace cli
