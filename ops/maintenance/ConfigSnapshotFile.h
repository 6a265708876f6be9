#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ops/maintenance/ConfigSnapshot.h"

namespace ops {

// Snapshot files live next to the configuration library, one per luminaire
// and time: "Tarvek5-snapshot-001122334401-20261212-193005.t5s". A second
// snapshot of the same luminaire within the same second gets "-2", "-3" ...
// so that none overwrites another.
//
//   auto path = SaveConfigSnapshot(".", snapshot);   // written atomically
//   auto back = LoadConfigSnapshot(*path);
class ConfigSnapshotFile {
public:
    static constexpr const char* kPrefix = "Tarvek5-snapshot-";
    static constexpr const char* kExtension = ".t5s";

    // The file name for a luminaire address and time (without the folder).
    static std::string FileName(const std::string& address, const platform::DateTime& taken);

    // Writes the snapshot into `folder` under a name no other snapshot has,
    // atomically (a failure leaves no partial file). The path, or nothing
    // when it could not be written.
    [[nodiscard]] static std::optional<std::filesystem::path> Save(
        const std::filesystem::path& folder, const ConfigSnapshot& snapshot);

    // Nothing for a file that can't be read or isn't a whole snapshot.
    [[nodiscard]] static std::optional<ConfigSnapshot> Load(const std::filesystem::path& path);
};

}  // namespace ops
