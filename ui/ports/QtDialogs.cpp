/*
 * Implements ops::Dialogs by forwarding each request to the matching dialog class's static Ask,
 * Show, Run or Edit. Each call passes Owner() as the parent and, where the dialog takes it, the
 * shared MessageBoxService, and returns the dialog's result unchanged. The one state of its own is
 * the one-shot slider position, which PlaceNextSlider sets and AskSliderValue consumes.
 */
#include "ui/ports/QtDialogs.h"

#include <QWidget>

#include "app/MessageBoxService.h"
#include "app/StringIds.h"
#include "ui/config_editor/CDlgCfgLum.h"
#include "ui/config_editor/CDlgSchEntry.h"
#include "ui/config_editor/CDlgSlider.h"
#include "ui/configurations/CDlgSendCfg.h"
#include "ui/dialogs/CDlgChangePass.h"
#include "ui/dialogs/CDlgDate.h"
#include "ui/dialogs/CDlgLightPower.h"
#include "ui/dialogs/CDlgLogin.h"
#include "ui/dialogs/CDlgName.h"
#include "ui/dialogs/CDlgPIRSensor.h"
#include "ui/maintenance/CDlgDriverInfo.h"
#include "ui/maintenance/CDlgFirmwareUpgrade.h"
#include "ui/maintenance/CDlgSetAddress.h"
#include "ui/maintenance/CDlgSnapshotDiff.h"
#include "ui/maintenance/CDlgStatusBasic.h"
#include "ui/ports/QtMessageBoxes.h"

namespace ui {

QWidget* QtDialogs::Owner() const {
    // window() gives the owner's top-level window, so dialogs open over the whole main window and
    // not over a child widget; a null owner gives null.
    return owner_ != nullptr ? owner_->window() : nullptr;
}

void QtDialogs::NotAvailable() {
    // Shows an information box over the owner.
    boxes_.ShowId(QtMessageBoxes::Owner(Owner()), app::ids::kNotAvailableYet,
                  app::MessageIcon::Information);
}

std::optional<ops::LoginInput> QtDialogs::AskLogin() {
    return CDlgLogin::Ask(Owner(), boxes_);
}

std::optional<ops::ChangePasswordInput> QtDialogs::AskChangePassword() {
    return CDlgChangePass::Ask(Owner(), boxes_);
}

std::optional<ops::NameInput> QtDialogs::AskName(int level, const ops::NameInput& current) {
    return CDlgName::Ask(Owner(), boxes_, level, current);
}

std::optional<ops::DateTimeInput> QtDialogs::AskDateTime(int level, ops::DateDialog& dialog) {
    return CDlgDate::Ask(Owner(), boxes_, level, dialog);
}

void QtDialogs::ShowPirSensor(ops::PirSensorDialog& dialog) {
    CDlgPIRSensor::Show(Owner(), dialog);
}

std::optional<uint8_t> QtDialogs::AskLightPower(uint8_t currentPercent) {
    return CDlgLightPower::Ask(Owner(), currentPercent);
}

bool QtDialogs::AskSendConfiguration(ops::SendConfigurationDialog& dialog) {
    return CDlgSendCfg::Ask(Owner(), boxes_, dialog);
}

bool QtDialogs::EditConfiguration(ops::ConfigEditorDialog& dialog) {
    return CDlgCfgLum::Edit(Owner(), boxes_, dialog);
}

bool QtDialogs::AskSchedulerEntry(ops::SchedulerEntryDialog& dialog) {
    return CDlgSchEntry::Ask(Owner(), boxes_, dialog);
}

bool QtDialogs::AskSliderValue(ops::SliderDialog& dialog) {
    // The position is copied and then cleared, so it applies only to the next slider dialog,
    // whether or not that dialog is accepted; later sliders get nullopt unless PlaceNextSlider is
    // called again.
    const std::optional<QPoint> at = sliderAt_;
    sliderAt_.reset();
    return CDlgSlider::Ask(Owner(), boxes_, dialog, at);
}

void QtDialogs::ShowStatus(ops::StatusDialog& dialog) {
    // The status dialog always opens on its basic face; the full face is reached through its
    // "More" button.
    CDlgStatusBasic::Show(Owner(), dialog);
}

void QtDialogs::ShowDriverInformation(ops::DriverInformationDialog& dialog) {
    CDlgDriverInfo::Show(Owner(), dialog);
}

bool QtDialogs::RunAddressing(ops::AddressingDialog& dialog) {
    return CDlgSetAddress::Run(Owner(), dialog);
}

bool QtDialogs::RunUpgrade(ops::UpgradeDialog& dialog) {
    return CDlgFirmwareUpgrade::Run(Owner(), dialog);
}

std::optional<bool> QtDialogs::AskRestoreSnapshot(
    const std::string& luminaire, const std::vector<config::ConfigDifference>& differences) {
    // The bool from Ask is wrapped, so the optional is always set: true for write back, false for
    // keep or close.
    return CDlgSnapshotDiff::Ask(Owner(), luminaire, differences);
}

}  // namespace ui
