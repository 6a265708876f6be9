#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "config/CLuminaireConfig.h"

namespace config {

// The engineer's ordered list of configurations, newest first: index 0 is
// the top of every list that shows it. Owns its records; removing one
// deletes it.
//
//   ConfigLibrary lib;
//   lib.InsertFront(std::make_unique<CLuminaireConfig>(cfg));
//   int i = lib.FindLastByName("Street");
class ConfigLibrary {
public:
    ConfigLibrary() = default;
    ConfigLibrary(ConfigLibrary&&) = default;
    ConfigLibrary& operator=(ConfigLibrary&&) = default;
    ConfigLibrary(const ConfigLibrary&) = delete;
    ConfigLibrary& operator=(const ConfigLibrary&) = delete;

    size_t Size() const { return records_.size(); }
    bool Empty() const { return records_.empty(); }
    CLuminaireConfig& At(size_t index) { return *records_.at(index); }
    const CLuminaireConfig& At(size_t index) const { return *records_.at(index); }

    void InsertFront(std::unique_ptr<CLuminaireConfig> record);
    void Append(std::unique_ptr<CLuminaireConfig> record);
    // Takes a record out without deleting it (to edit and re-insert at 0).
    std::unique_ptr<CLuminaireConfig> Take(size_t index);
    void Remove(size_t index) { (void)Take(index); }
    void Clear() { records_.clear(); }

    // Where saves go instead of the library file; empty for the library file
    // itself. Set when the file on disk is not ours to write over (it could
    // be neither read nor moved aside); Clear leaves it.
    const std::filesystem::path& SavePathOverride() const { return savePathOverride_; }
    void OverrideSavePath(std::filesystem::path path) { savePathOverride_ = std::move(path); }

    // The index of the record with exactly this name, searching from the last
    // index down; -1 when none. Names are compared case-sensitively.
    int FindLastByName(std::string_view name) const;
    // The index of this very record (not a name match); -1 when not held.
    int IndexOf(const CLuminaireConfig* record) const;

    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    std::vector<std::unique_ptr<CLuminaireConfig>> records_;
    std::filesystem::path savePathOverride_;
};

}  // namespace config
