#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "app/MessageBoxService.h"
#include "app/Progress.h"
#include "app/StopRequest.h"
#include "firmware/CFirmwareRecord.h"
#include "firmware/FirmwareIdentity.h"
#include "firmware/ImageInfo.h"
#include "firmware/UpgradeHost.h"
#include "firmware/UpgradeWorker.h"
#include "link/LuminaireRegistry.h"

namespace firmware {

// The firmware upgrade of one luminaire around its dialog, without the
// dialog: the checks before a file is chosen, the current identity, the
// "Upgrade" button's run and the read-back afterwards. While it owns the
// luminaire it is busy; the luminaire list reads Busy() and keeps its
// poll and background answers away meanwhile.
//
//   UpgradeController upgrade(registry, index, boxes, &tab);
//   if (!upgrade.CheckAccess()) return;
//   ... choose and read the file ...
//   if (!upgrade.ReadCurrent()) return;
//   ... dialog: upgrade.Current(), InspectImage; on "Upgrade":
//   result = upgrade.PressUpgrade(blocks, info, progressBar);
//   upgrade.Finish(result);
class UpgradeController {
public:
    enum class DialogResult : uint8_t { Ok, Cancel };

    UpgradeController(lnk::LuminaireRegistry& registry, int index, app::MessageBoxService& boxes,
                      UpgradeHost* host = nullptr);

    void SetOwner(app::OwnerWindow owner) { owner_ = owner; }

    // Before the file is chosen: the run state, and in the application the
    // access check. False (the reason shown) when the upgrade may not start.
    [[nodiscard]] bool CheckAccess();
    // Once the file is read: marks busy and reads the current identity (from
    // the bootloader's status when the bootloader runs). False when it can't
    // be read: the message is shown and the flow has ended, not busy.
    [[nodiscard]] bool ReadCurrent();
    const FirmwareIdentity& Current() const { return current_; }

    // "Upgrade" pressed: the compatibility check (Cancel and its message
    // when refused), the worker, then `3` once if the bootloader still runs.
    // Ok whenever the worker ran; Succeeded() tells how it went. The worker
    // reads `stop` (see UpgradeWorker); after an abandoned run nothing more
    // is sent.
    DialogResult PressUpgrade(std::span<const CFirmwareRecord> blocks, const ImageInfo& info,
                              app::Progress& progress,
                              const app::StopRequest& stop = app::StopRequest::Never());
    bool Succeeded() const { return succeeded_; }
    UpgradeWorker::Stage Reached() const { return reached_; }
    // How the last run ended on a stop request, and how far it wrote.
    bool Stopped() const { return stopped_; }
    bool Abandoned() const { return abandoned_; }
    size_t BlocksWritten() const { return blocksWritten_; }
    // The bootloader still ran after the run and refused to (or could not)
    // start an application.
    bool LeftInBootloader() const { return leftInBootloader_; }

    // After the dialog closed: reads the luminaire back, tells the user how
    // the upgrade went (after Ok; a run stopped on request gets no box) and
    // ends the busy state.
    void Finish(DialogResult result);
    // Asked for once when a failed upgrade is told: a further paragraph for
    // the failure message (empty for none), so the user reads one box.
    void SetFailureNote(std::function<std::string()> note) { failureNote_ = std::move(note); }

    bool Busy() const { return busy_; }

private:
    void StoreRunState();
    bool ReadBack();
    void RefreshRow();
    void ShowCommunicationError(const lnk::CommandResult& failure);

    lnk::LuminaireRegistry& registry_;
    const int index_;
    app::MessageBoxService& boxes_;
    UpgradeHost defaultHost_;
    UpgradeHost& host_;
    app::OwnerWindow owner_ = app::kNoOwner;
    std::atomic<bool> busy_{false};
    FirmwareIdentity current_;
    bool succeeded_ = false;
    UpgradeWorker::Stage reached_ = UpgradeWorker::Stage::RunState;
    std::function<std::string()> failureNote_;
    bool stopped_ = false;
    bool abandoned_ = false;
    bool leftInBootloader_ = false;
    size_t blocksWritten_ = 0;
};

}  // namespace firmware
