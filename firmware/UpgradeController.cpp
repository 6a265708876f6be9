/*
 * Runs one luminaire's firmware upgrade around its dialog. CheckAccess and ReadCurrent run before
 * the dialog; ReadCurrent also sets busy_. PressUpgrade checks the image and compatibility, runs
 * an UpgradeWorker under a wait cursor, copies the worker's outcome into the controller's fields
 * and restarts the application if the bootloader is still running. Finish uses those fields to
 * read the luminaire back, refresh the host and tell the user the outcome, and it clears busy_.
 * Boxes go through boxes_ to owner_, and host_ is either the caller's host or the do-nothing
 * default.
 */
#include "firmware/UpgradeController.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "app/WaitCursor.h"
#include "firmware/BootloaderCommands.h"
#include "firmware/Compatibility.h"
#include "firmware/FirmwareMessages.h"
#include "link/CCommunicationLuminaire.h"

namespace firmware {

// defaultHost_ is declared before host_, so it is already constructed when host_ binds to it.
UpgradeController::UpgradeController(lnk::LuminaireRegistry& registry, int index,
                                     app::MessageBoxService& boxes, UpgradeHost* host)
    : registry_(registry),
      index_(index),
      boxes_(boxes),
      host_(host != nullptr ? *host : defaultHost_) {}

bool UpgradeController::CheckAccess() {
    lnk::CCommunicationLuminaire* lum = registry_.Checked(index_);
    if (lum == nullptr) {
        return false;
    }
    const auto state = QueryRunState(registry_, index_, lnk::kWaitCursorAndReport);
    if (state.Failed()) {
        ShowCommunicationError(state.result);
        return false;
    }
    // Any answer other than kApplicationRuns counts as the bootloader here.
    if (*state != boot::kApplicationRuns) {
        return true;  // the bootloader knows no login
    }
    // Reading the service dates is the access check.
    const auto check = registry_.ReadServiceDates(index_, lnk::kWaitCursorAndReport);
    if (check.NotLoggedIn()) {
        boxes_.ShowText(owner_, app::FormatMessageId(app::ids::kNotLoggedIn, {lum->Name()}),
                        app::MessageIcon::Error);
    } else if (check.Failed()) {
        ShowCommunicationError(check.result);
    }
    // Both failure boxes have already been shown; the result only tells whether the read answered.
    return check.Answered();
}

bool UpgradeController::ReadCurrent() {
    if (registry_.Checked(index_) == nullptr) {
        return false;
    }
    // Busy is set before the reads, so the luminaire list stays away from the luminaire during
    // them.
    busy_ = true;
    const auto state = QueryRunState(registry_, index_);
    bool read = false;
    if (state.Answered()) {
        const auto identity = *state != boot::kApplicationRuns ? ReadBootIdentity(registry_, index_)
                                                               : ReadIdentity(registry_, index_);
        read = identity.Answered();
        if (read) {
            current_ = *identity;
        }
    }
    if (!read) {
        boxes_.ShowText(
            owner_,
            app::FormatMessageId(app::ids::kCommunicationError, {registry_.At(index_)->Name()}),
            app::MessageIcon::Error);
        // Finish(Cancel) stores the run state, refreshes the row and clears busy_, so a caller
        // that gets false has nothing left to clean up.
        Finish(DialogResult::Cancel);
    }
    return read;
}

UpgradeController::DialogResult UpgradeController::PressUpgrade(
    std::span<const CFirmwareRecord> blocks, const ImageInfo& info, app::Progress& progress,
    const app::StopRequest& stop) {
    // Reset first so the getters describe this press only, even when it returns Cancel before the
    // worker runs.
    succeeded_ = false;
    stopped_ = false;
    abandoned_ = false;
    leftInBootloader_ = false;
    blocksWritten_ = 0;
    // The dialog refuses an image without its marker before offering the
    // button; an empty or unmarked image never reaches the luminaire.
    if (!info.valid || blocks.empty()) {
        ShowImageRefusal(boxes_, owner_, info);
        return DialogResult::Cancel;
    }
    const CompatibilityResult compatible =
        CheckCompatibility(current_.name, current_.version, info.version);
    if (!compatible.allowed) {
        ShowCompatibilityRefusal(boxes_, owner_, compatible);
        return DialogResult::Cancel;
    }

    UpgradeWorker worker(registry_, index_, blocks, info.totalLength, info.crc, progress, stop);
    {
        // The window repaints between blocks but takes no input meanwhile.
        app::WaitCursor busy;
        succeeded_ = worker.Run();
    }
    reached_ = worker.Reached();
    stopped_ = worker.Stopped();
    abandoned_ = worker.Abandoned();
    blocksWritten_ = worker.BlocksWritten();
    // After an abandoned run nothing more is sent. Ok still sends the dialog to Finish, which
    // reads the luminaire back and reports.
    if (abandoned_) {
        return DialogResult::Ok;  // left as it is, on the user's word
    }

    // A worker that failed may leave the bootloader running: start whatever
    // application it holds, once.
    const lnk::RequestOptions cursorOnly{.waitCursor = true, .reportErrors = false};
    const auto state = QueryRunState(registry_, index_, cursorOnly);
    if (state.Failed()) {
        // If the run state cannot be read, success cannot be confirmed, so the run counts as
        // failed even when the worker succeeded.
        succeeded_ = false;
    } else if (*state != boot::kApplicationRuns) {
        if (!LeaveBootloader(registry_, index_, cursorOnly).Succeeded()) {
            succeeded_ = false;
            leftInBootloader_ = true;
        }
    }
    return DialogResult::Ok;
}

void UpgradeController::Finish(DialogResult result) {
    // The run state is stored first, so the row refreshed below shows whether the bootloader or
    // the application runs.
    StoreRunState();
    if (result == DialogResult::Ok) {
        // The outcome is told even when the read-back fails: the luminaire
        // has changed either way.
        if (ReadBack()) {
            RefreshRow();
            // The main window's controls are re-evaluated only when a fresh status and identity
            // were read back.
            host_.UpdateControls();
        } else {
            RefreshRow();
        }
        if (succeeded_) {
            if (auto* lum = registry_.At(index_)) {
                lum->serviced = true;
            }
            boxes_.ShowId(owner_, app::ids::kFirmwareUpgraded, app::MessageIcon::Information);
        } else if (!stopped_) {
            std::string text = app::StringTable::Load(app::ids::kFirmwareUpgradeError);
            // The note function may never have been set, so it is tested before the call.
            const std::string note = failureNote_ ? failureNote_() : std::string();
            if (!note.empty()) {
                text += "\n\n" + note;
            }
            boxes_.ShowText(owner_, text, app::MessageIcon::Error);
        }
    } else {
        RefreshRow();
    }
    // Busy is cleared last, so polling cannot interfere with the read-back above.
    busy_ = false;
}

void UpgradeController::StoreRunState() {
    const auto state = QueryRunState(registry_, index_);
    if (state.Answered()) {
        if (auto* lum = registry_.At(index_)) {
            // If the query gets no answer, the stored flag keeps its old value.
            lum->bootloader = *state != boot::kApplicationRuns;
        }
    }
}

// The status and identity of whatever runs now, with their errors shown.
bool UpgradeController::ReadBack() {
    // This request reports its own errors, so a failure needs no further box here.
    if (!registry_.ReadStatus(index_, lnk::kWaitCursorAndReport).Answered()) {
        return false;
    }
    const auto identity = ReadIdentity(registry_, index_, lnk::kWaitCursorAndReport);
    if (identity.Failed()) {
        ShowCommunicationError(identity.result);
        return false;
    }
    if (lnk::CCommunicationLuminaire* lum = registry_.At(index_)) {
        // The luminaire stores the identity before the host hears of it.
        lum->StoreIdentity(identity->name, identity->major, identity->minor, identity->patch);
    }
    host_.StoreIdentity(index_, *identity);
    return true;
}

void UpgradeController::RefreshRow() {
    host_.RefreshRow(index_);
}

// For a failure the link did not report (an answer too short for its
// layout): the user still learns that it failed.
void UpgradeController::ShowCommunicationError(const lnk::CommandResult& failure) {
    lnk::CCommunicationLuminaire* lum = registry_.At(index_);
    // A failure the link already reported is skipped, so the user never sees two boxes for one
    // error.
    if (lum != nullptr && !failure.reported) {
        boxes_.ShowText(owner_, app::FormatMessageId(app::ids::kCommunicationError, {lum->Name()}),
                        app::MessageIcon::Error);
    }
}

}  // namespace firmware
