#pragma once

#include <span>
#include <string>

#include "app/Progress.h"
#include "app/StopRequest.h"
#include "firmware/CFirmwareRecord.h"
#include "firmware/FirmwareIdentity.h"
#include "firmware/ImageInfo.h"
#include "firmware/UpgradeController.h"
#include "ops/maintenance/UpgradeSnapshot.h"

namespace ops {

// The firmware upgrade dialog without its window: the current firmware and
// the chosen image (name, version, marker) to show before anything is sent,
// and the "Upgrade" button, which keeps a configuration snapshot, runs the
// upgrade and shows its progress with the blocks written and the time left
// in the bar's caption. The window shows the identities, hides its
// "Press Upgrade button to start upgrade." text behind the bar while
// PressUpgrade runs, and closes with OK when it returns true.
//
//   UpgradeDialog dialog(controller, hex.blocks, info, snapshot);
//   label.setText(dialog.NewVersion());
//   if (dialog.PressUpgrade(progressBar)) accept(); else reject();
class UpgradeDialog {
public:
    // The upgrade reads `stop` as UpgradeWorker describes.
    UpgradeDialog(firmware::UpgradeController& controller,
                  std::span<const firmware::CFirmwareRecord> blocks,
                  const firmware::ImageInfo& image, UpgradeSnapshot& snapshot,
                  const app::StopRequest& stop = app::StopRequest::Never());

    const firmware::FirmwareIdentity& Current() const { return controller_.Current(); }
    const std::string& NewName() const { return image_.name; }
    const std::string& NewVersion() const { return image_.version; }
    bool HasMarker() const { return image_.valid; }
    size_t Blocks() const { return blocks_.size(); }
    uint32_t Bytes() const { return image_.totalLength; }
    // Whether the image may replace the current firmware; told before
    // anything is sent, and checked again when "Upgrade" is pressed.
    bool Compatible() const;
    // " Bootloader: " is filled while the upgrade runs (through the bar's texts).

    // "Upgrade" pressed. True when the dialog closes with OK: the upgrade
    // ran (Succeeded() tells how it went). False when it closes with
    // Cancel: the image is refused for this luminaire, or the snapshot
    // failed and the user chose not to go on. Nothing is sent then.
    bool PressUpgrade(app::Progress& bar);
    bool Ran() const { return ran_; }
    bool Succeeded() const { return ran_ && controller_.Succeeded(); }

private:
    firmware::UpgradeController& controller_;
    const std::span<const firmware::CFirmwareRecord> blocks_;
    const firmware::ImageInfo image_;
    UpgradeSnapshot& snapshot_;
    const app::StopRequest& stop_;
    bool ran_ = false;
};

}  // namespace ops
