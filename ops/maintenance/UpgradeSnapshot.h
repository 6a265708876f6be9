#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigDiff.h"
#include "ops/maintenance/ConfigSnapshot.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// Keeps what the engineer set up on a luminaire safe across one firmware
// upgrade: a snapshot file written before the bootloader is entered, a
// comparison once the new firmware runs, and the offer to write the
// snapshot back when something changed. The file is removed once it is no
// longer needed (nothing changed, or written back and read back equal); it
// stays when the user kept the new configuration or anything failed, so a
// restore can be repeated from it later.
//
//   UpgradeSnapshot snapshot(registry, i, ports, libraryFolder);
//   if (!snapshot.TakeBefore()) return;        // the user chose not to upgrade
//   ... upgrade ...
//   upgrade.SetFailureNote([&] { return snapshot.FailureNote(); });
//   snapshot.CheckAfter();
class UpgradeSnapshot {
public:
    // How the check after the upgrade ended.
    enum class After : uint8_t {
        NothingTaken,   // no snapshot before: nothing to compare
        Unchanged,      // read back equal: nothing shown
        ReadFailed,     // the new firmware's configuration couldn't be read
        Kept,           // it differs and the user kept it
        Restored,       // written back and read back equal
        RestoreFailed,  // writing back failed or read back different
    };

    // Differences listed in the question; the rest are counted.
    static constexpr size_t kListedDifferences = 12;

    UpgradeSnapshot(lnk::LuminaireRegistry& registry, int index, const Ports& ports,
                    std::filesystem::path folder);

    // Before the bootloader is entered. True to go on with the upgrade: the
    // snapshot is saved, the luminaire runs its bootloader already (there is
    // no configuration to read), or the user chose to upgrade without it.
    [[nodiscard]] bool TakeBefore();

    // For the message of a failed upgrade: when the configuration can't be
    // read now, where the snapshot is kept (CheckAfter then says nothing
    // more); otherwise empty. Reads the luminaire once; CheckAfter uses it.
    std::string FailureNote();

    // Once the new firmware runs.
    After CheckAfter();

    const std::optional<ConfigSnapshot>& Before() const { return before_; }
    const std::optional<std::filesystem::path>& File() const { return file_; }
    // What CheckAfter found changed, for a view that lists it.
    const std::vector<config::ConfigDifference>& Differences() const { return differences_; }

    // The list in the question: "field: before -> after" lines.
    static std::string DifferenceLines(const std::vector<config::ConfigDifference>& differences);

private:
    std::string LuminaireName() const;
    std::string FileText() const;
    // The configuration as it is now, read once (nothing when it can't be).
    const std::optional<ConfigSnapshot>& ReadNow();
    void RemoveFile();

    lnk::LuminaireRegistry& registry_;
    const int index_;
    const Ports ports_;
    const std::filesystem::path folder_;
    std::optional<ConfigSnapshot> before_;
    std::optional<std::filesystem::path> file_;
    std::vector<config::ConfigDifference> differences_;
    std::optional<std::optional<ConfigSnapshot>> now_;  // outer: read yet
    bool readFailureTold_ = false;
};

}  // namespace ops
