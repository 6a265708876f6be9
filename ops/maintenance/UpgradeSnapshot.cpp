/*
 * Saves a luminaire's configuration to a file before an upgrade and reconciles it afterwards.
 * TakeBefore queries the run state, reads and saves the configuration while the application runs,
 * and asks whether to go on when it can't. FailureNote and CheckAfter share one cached read of the
 * configuration after the upgrade through ReadNow, and readFailureTold_ keeps a read failure from
 * being reported twice. CheckAfter compares the two and removes the file when nothing changed or a
 * restore reads back equal. Otherwise it asks, through the dialog port or a question box, whether
 * to write the snapshot back.
 */
#include "ops/maintenance/UpgradeSnapshot.h"

#include <utility>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "firmware/BootloaderCommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/maintenance/ConfigSnapshotFile.h"

namespace ops {

namespace ids = app::ids;

UpgradeSnapshot::UpgradeSnapshot(lnk::LuminaireRegistry& registry, int index, const Ports& ports,
                                 std::filesystem::path folder)
    : registry_(registry), index_(index), ports_(ports), folder_(std::move(folder)) {}

std::string UpgradeSnapshot::LuminaireName() const {
    const lnk::CCommunicationLuminaire* lum = registry_.At(index_);
    return lum != nullptr ? lum->Name() : std::string();
}

std::string UpgradeSnapshot::FileText() const {
    return file_ ? file_->string() : std::string();
}

bool UpgradeSnapshot::TakeBefore() {
    const auto state = firmware::QueryRunState(registry_, index_);
    const bool stateKnown = state.Answered();
    // Only an answered state other than application-runs skips the snapshot; no answer at all
    // falls through to the question below.
    if (stateKnown && *state != firmware::boot::kApplicationRuns) {
        return true;  // a broken-off upgrade: only the bootloader answers
    }
    if (stateKnown) {
        before_ = ReadConfigSnapshot(registry_, index_);
    }
    if (before_) {
        file_ = ConfigSnapshotFile::Save(folder_, *before_);
    }
    if (file_) {
        return true;
    }
    // A configuration that was read but couldn't be saved is dropped, so CheckAfter later returns
    // NothingTaken instead of comparing against a snapshot without a file.
    before_.reset();
    const std::string question = app::FormatMessageId(ids::kSnapshotNotTaken, {LuminaireName()});
    return ports_.boxes.ShowText(ports_.list.Owner(), question, app::MessageIcon::Question) ==
           app::MessageButton::Yes;
}

const std::optional<ConfigSnapshot>& UpgradeSnapshot::ReadNow() {
    // The outer optional records that a read was attempted, so a failed read is never repeated.
    if (!now_) {
        // A failed upgrade may leave only the bootloader answering.
        const auto state = firmware::QueryRunState(registry_, index_);
        const bool applicationRuns = state.Answered() && *state == firmware::boot::kApplicationRuns;
        now_ = applicationRuns ? ReadConfigSnapshot(registry_, index_) : std::nullopt;
    }
    return *now_;
}

void UpgradeSnapshot::RemoveFile() {
    if (file_) {
        std::error_code error;  // a file left behind is harmless
        std::filesystem::remove(*file_, error);
        file_.reset();
    }
}

std::string UpgradeSnapshot::FailureNote() {
    // A note is given only when a snapshot exists and the read fails, and only then is the failure
    // marked as told.
    if (!before_ || ReadNow()) {
        return {};
    }
    readFailureTold_ = true;
    return app::FormatMessageId(ids::kSnapshotKeptNote, {FileText()});
}

UpgradeSnapshot::After UpgradeSnapshot::CheckAfter() {
    differences_.clear();
    if (!before_) {
        return After::NothingTaken;
    }
    const auto& now = ReadNow();
    if (!now) {
        // When FailureNote already put the file's location in the failure message, no second error
        // is shown.
        if (!readFailureTold_) {
            ports_.ErrorText(
                app::FormatMessageId(ids::kSnapshotReadBackFailed, {LuminaireName(), FileText()}));
        }
        return After::ReadFailed;
    }
    differences_ = CompareSnapshots(*before_, *now);
    if (differences_.empty()) {
        // The file is removed, so File() is empty afterwards and the flow's snapshotFile is empty
        // too.
        RemoveFile();
        return After::Unchanged;
    }
    // Dialog ports keep the default, which answers nothing, so the plain question box with the
    // listed differences is used instead.
    std::optional<bool> restore = ports_.dialogs.AskRestoreSnapshot(LuminaireName(), differences_);
    if (!restore) {
        const std::string question = app::FormatMessageId(
            ids::kSnapshotDiffers, {LuminaireName(), DifferenceLines(differences_)});
        restore = ports_.boxes.ShowText(ports_.list.Owner(), question,
                                        app::MessageIcon::Question) == app::MessageButton::Yes;
    }
    if (!*restore) {
        return After::Kept;
    }
    // The row is refreshed whether or not the write worked, since the write may have changed part
    // of the configuration.
    const bool written = RestoreConfigSnapshot(registry_, index_, *before_, *now, ports_);
    const auto readBack = written ? ReadConfigSnapshot(registry_, index_) : std::nullopt;
    ports_.list.RefreshLuminaire(index_);
    // A restore counts only when the read-back equals the snapshot field for field; otherwise the
    // file stays for a later attempt.
    if (!readBack || !CompareSnapshots(*before_, *readBack).empty()) {
        ports_.ErrorText(
            app::FormatMessageId(ids::kSnapshotRestoreFailed, {LuminaireName(), FileText()}));
        return After::RestoreFailed;
    }
    RemoveFile();
    ports_.boxes.ShowText(ports_.list.Owner(),
                          app::FormatMessageId(ids::kSnapshotRestored, {LuminaireName()}),
                          app::MessageIcon::Information);
    return After::Restored;
}

std::string UpgradeSnapshot::DifferenceLines(
    const std::vector<config::ConfigDifference>& differences) {
    std::string lines;
    // For example, 15 differences give 12 lines plus one line counting the other 3.
    const size_t listed = std::min(differences.size(), kListedDifferences);
    for (size_t i = 0; i < listed; ++i) {
        const auto& d = differences[i];
        lines += d.field + ": " + d.before + " -> " + d.after + "\n";
    }
    if (differences.size() > listed) {
        lines +=
            app::FormatMessageId(ids::kSnapshotMoreDifferences, {differences.size() - listed}) +
            "\n";
    }
    return lines;
}

}  // namespace ops
