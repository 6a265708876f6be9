#pragma once

#include <QPoint>
#include <optional>

#include "ops/ports/Dialogs.h"

class QWidget;

namespace app {
class MessageBoxService;
}

namespace ui {

// The flows' dialogs as the program's Qt windows, each run modally over the
// given owner.
class QtDialogs final : public ops::Dialogs {
public:
    QtDialogs(QWidget* owner, app::MessageBoxService& boxes) : owner_(owner), boxes_(boxes) {}

    std::optional<ops::LoginInput> AskLogin() override;
    std::optional<ops::ChangePasswordInput> AskChangePassword() override;
    std::optional<ops::NameInput> AskName(int level, const ops::NameInput& current) override;
    std::optional<ops::DateTimeInput> AskDateTime(int level, ops::DateDialog& dialog) override;
    void ShowPirSensor(ops::PirSensorDialog& dialog) override;
    std::optional<uint8_t> AskLightPower(uint8_t currentPercent) override;
    bool AskSendConfiguration(ops::SendConfigurationDialog& dialog) override;
    bool EditConfiguration(ops::ConfigEditorDialog& dialog) override;
    bool AskSchedulerEntry(ops::SchedulerEntryDialog& dialog) override;
    bool AskSliderValue(ops::SliderDialog& dialog) override;
    void ShowStatus(ops::StatusDialog& dialog) override;
    void ShowDriverInformation(ops::DriverInformationDialog& dialog) override;
    bool RunUpgrade(ops::UpgradeDialog& dialog) override;
    bool RunAddressing(ops::AddressingDialog& dialog) override;
    std::optional<bool> AskRestoreSnapshot(
        const std::string& luminaire,
        const std::vector<config::ConfigDifference>& differences) override;

    // The next value dialog opens with its top-left corner here (screen
    // pixels): over the button whose value it sets.
    void PlaceNextSlider(const QPoint& topLeft) { sliderAt_ = topLeft; }

private:
    QWidget* Owner() const;
    void NotAvailable();

    QWidget* owner_;
    app::MessageBoxService& boxes_;
    std::optional<QPoint> sliderAt_;
};

}  // namespace ui
