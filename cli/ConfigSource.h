#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/CLuminaireConfig.h"
#include "config/ConfigLibrary.h"

namespace cli {

// Where a subcommand's planned configuration comes from, and the readers
// that never change the files they read: a library that can't be read is an
// error here, not a reason to rewrite it (the window does that at start).
class ConfigSource {
public:
    // The library file, read as it is. Nothing with `error` set when it is
    // missing or damaged.
    static std::optional<config::ConfigLibrary> ReadLibrary(const std::filesystem::path& path,
                                                            std::string& error);
    // The configuration named `name` in the library at `libraryPath`, or the
    // one in the export file `file` (exactly one of the two is non-empty).
    static std::optional<config::CLuminaireConfig> Read(const std::filesystem::path& libraryPath,
                                                        const std::string& name,
                                                        const std::string& file,
                                                        std::string& error);
    // A configuration as JSON: the work mode, every setting and the
    // scheduler rows as entry summaries ("06:00 FIX 50 %").
    static nlohmann::ordered_json ToJson(const config::CLuminaireConfig& cfg);
};

}  // namespace cli
