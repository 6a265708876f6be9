/*
 * Runs one luminaire's firmware upgrade from its gate to the read-back and reports how far it got
 * in a Result. Run checks the gate, the stop request and the controller's access. It then takes
 * the HEX image from the caller or from an open dialog, reads the current identity and refuses an
 * image without its marker. Next it hands the controller, blocks, image info and a fresh
 * UpgradeSnapshot to UpgradeDialog through the dialog port. PageHost lets the controller refresh
 * the row, update the main window's controls and store the new identity in the registry. Once
 * ReadCurrent succeeds, every path calls Finish once, and every return after SetBusy(true) clears
 * the busy state first.
 */
#include "ops/maintenance/FirmwareUpgradeFlow.h"

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "app/WaitCursor.h"
#include "firmware/FirmwareMessages.h"
#include "firmware/HexFileReader.h"
#include "firmware/ImageInfo.h"
#include "firmware/UpgradeController.h"
#include "firmware/UpgradeHost.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/luminaires/LuminaireGate.h"
#include "ops/maintenance/UpgradeDialog.h"
#include "ops/ports/FileFilters.h"

namespace ops {

namespace {

// The page around the controller: its row, the main window's controls and
// the identity the luminaire reports after the upgrade.
class PageHost final : public firmware::UpgradeHost {
public:
    PageHost(lnk::LuminaireRegistry& registry, ListHost& list) : registry_(registry), list_(list) {}
    void RefreshRow(int index) override { list_.RefreshLuminaire(index); }
    void UpdateControls() override { list_.UpdateControls(); }
    void StoreIdentity(int index, const firmware::FirmwareIdentity& identity) override {
        // When At finds no luminaire at this index, the reported identity is not stored anywhere.
        if (auto* lum = registry_.At(index)) {
            lum->StoreIdentity(identity.name, identity.version, identity.major, identity.minor);
        }
    }

private:
    lnk::LuminaireRegistry& registry_;
    ListHost& list_;
};

}  // namespace

FileRequest FirmwareUpgradeFlow::HexFileRequest() {
    return FileRequest{app::StringTable::Load(app::ids::kHexFileTitle),
                       FileFiltersFromId(app::ids::kHexFileFilter), "hex"};
}

FirmwareUpgradeFlow::Result FirmwareUpgradeFlow::Run(lnk::LuminaireRegistry& registry, int index,
                                                     const Ports& ports,
                                                     const std::filesystem::path& snapshotFolder,
                                                     const firmware::HexReadResult* preRead) {
    Result result;
    // A refused gate returns NotStarted before any controller exists or the page is made busy.
    if (!LuminaireGate::Pass(registry, index, GateOf(GatedAction::FirmwareUpgrade), ports)) {
        return result;
    }
    const app::OwnerWindow owner = ports.list.Owner();
    PageHost host(registry, ports.list);
    // The controller is declared after host, so it is destroyed first and never outlives the host
    // whose address it holds.
    firmware::UpgradeController controller(registry, index, ports.boxes, &host);
    controller.SetOwner(owner);
    // A stop request before any file is chosen reports Stopped rather than NotStarted.
    if (ports.stop.Stopping()) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    if (!controller.CheckAccess()) {
        return result;
    }
    firmware::HexReadResult chosen;
    if (preRead == nullptr) {
        const auto path = ports.files.ChooseOpen(HexFileRequest());
        if (!path) {
            return result;
        }
        // The wait cursor lasts only for the file read, not for the dialog that follows.
        app::WaitCursor busy;
        chosen = firmware::ReadHexFile(*path);
    }
    // Both the caller's result and chosen live until Run returns, so the dialog below may keep
    // spans into hex.blocks.
    const firmware::HexReadResult& hex = preRead != nullptr ? *preRead : chosen;
    if (!hex.Ok()) {
        firmware::ShowHexReadFailure(ports.boxes, owner, hex);
        return result;
    }

    ports.list.SetBusy(true);
    // A failed identity read only clears the busy state; Finish is not called on this path.
    if (!controller.ReadCurrent()) {
        ports.list.SetBusy(false);
        return result;
    }
    // Nothing is sent for an image without its marker.
    const firmware::ImageInfo image = firmware::InspectImage(hex.blocks);
    if (!image.valid) {
        firmware::ShowImageRefusal(ports.boxes, owner, image);
        controller.Finish(firmware::UpgradeController::DialogResult::Cancel);
        ports.list.SetBusy(false);
        return result;
    }

    if (ports.stop.Stopping()) {
        controller.Finish(firmware::UpgradeController::DialogResult::Cancel);
        ports.list.SetBusy(false);
        result.outcome = Outcome::Stopped;
        return result;
    }

    // The snapshot is only built here; TakeBefore runs from the dialog's PressUpgrade, so no file
    // is written unless the user presses Upgrade.
    UpgradeSnapshot snapshot(registry, index, ports, snapshotFolder);
    // A failed upgrade's message also says where the snapshot is kept when
    // the configuration can't be read: one box rather than two.
    controller.SetFailureNote([&snapshot] { return snapshot.FailureNote(); });
    UpgradeDialog dialog(controller, hex.blocks, image, snapshot, ports.stop);
    // Both must hold: a window that closes with OK although PressUpgrade never ran the upgrade
    // counts as cancelled.
    const bool ran = ports.dialogs.RunUpgrade(dialog) && dialog.Ran();
    // The block counts are filled on every path that reached the dialog, including Cancel, where
    // blocksWritten comes straight from the controller.
    result.blocks = hex.blocks.size();
    result.blocksWritten = controller.BlocksWritten();
    // Abandoned is checked before Stopped and skips the snapshot check; inBootloader comes from
    // the registry's flag rather than from LeftInBootloader.
    if (ran && controller.Abandoned()) {
        // Only the run state is read back; the user wants out.
        controller.Finish(firmware::UpgradeController::DialogResult::Cancel);
        result.outcome = Outcome::Abandoned;
        const auto* lum = registry.At(index);
        result.inBootloader = lum != nullptr && lum->bootloader;
        ports.list.SetBusy(false);
        return result;
    }
    controller.Finish(ran ? firmware::UpgradeController::DialogResult::Ok
                          : firmware::UpgradeController::DialogResult::Cancel);
    result.inBootloader = controller.LeftInBootloader();
    // A stop leaves snapshot and snapshotFile at their defaults; only a finished run, successful
    // or failed, reaches CheckAfter.
    if (ran && controller.Stopped()) {
        result.outcome = Outcome::Stopped;
    } else if (ran) {
        result.outcome = dialog.Succeeded() ? Outcome::Upgraded : Outcome::Failed;
        // CheckAfter may ask whether to restore and may show errors, so it runs while the page is
        // still busy.
        result.snapshot = snapshot.CheckAfter();
        result.snapshotFile = snapshot.File();
    } else {
        result.outcome = Outcome::Cancelled;
    }
    ports.list.SetBusy(false);
    return result;
}

}  // namespace ops
