/*
 * Reads configurations for the command line and renders them as JSON. Read takes an exported .cfg
 * file when one is named; otherwise it looks the name up in the library file through ReadLibrary.
 * Both paths read the whole file with ReadBytes, decode it, and turn each failure into an `error`
 * text. ToJson gives a configuration's fields under fixed snake_case keys, followed by its
 * scheduler.
 */
#include "cli/ConfigSource.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "config/ConfigDiff.h"
#include "config/ExportFile.h"
#include "config/LibraryFile.h"
#include "config/ModeTexts.h"

namespace cli {

namespace {

// A file that cannot be opened and a stream error both give nothing. An empty file gives an empty
// vector, which is passed on to the decoder.
std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<config::ConfigLibrary> ConfigSource::ReadLibrary(const std::filesystem::path& path,
                                                               std::string& error) {
    const auto bytes = ReadBytes(path);
    if (!bytes) {
        error = "cannot read the configuration library " + path.string();
        return std::nullopt;
    }
    config::ConfigLibrary library;
    if (!config::LibraryFile::Decode(*bytes, library)) {
        error = "not a configuration library: " + path.string();
        return std::nullopt;
    }
    return library;
}

std::optional<config::CLuminaireConfig> ConfigSource::Read(const std::filesystem::path& libraryPath,
                                                           const std::string& name,
                                                           const std::string& file,
                                                           std::string& error) {
    if (!file.empty()) {
        const auto bytes = ReadBytes(file);
        config::CLuminaireConfig cfg;
        // An unreadable file and an undecodable one share the same message.
        if (!bytes || !config::ExportFile::Decode(*bytes, cfg)) {
            error = "not a configuration file: " + file;
            return std::nullopt;
        }
        return cfg;
    }
    auto library = ReadLibrary(libraryPath, error);
    if (!library) {
        return std::nullopt;
    }
    // When several configurations share a name, the last one in the library is used. A negative
    // index means none matched.
    const int found = library->FindLastByName(name);
    if (found < 0) {
        error = "no configuration \"" + name + "\" in " + libraryPath.string();
        return std::nullopt;
    }
    return library->At(static_cast<size_t>(found));
}

nlohmann::ordered_json ConfigSource::ToJson(const config::CLuminaireConfig& cfg) {
    nlohmann::ordered_json out;
    out["work_mode"] = config::ModeTexts::WorkModeList(cfg.workMode);
    out["pir_on_level"] = cfg.pirOnLevel;
    out["pir_dim_level"] = cfg.pirDimLevel;
    // The off-allowed fields are exported as booleans, true for any nonzero value.
    out["pir_off_allowed"] = cfg.pirOffAllowed != 0;
    out["pir_fade_in_time"] = cfg.pirFadeInTime;
    out["pir_delay_time"] = cfg.pirDelayTime;
    out["pir_fade_out_time"] = cfg.pirFadeOutTime;
    out["pir_sensitivity"] = cfg.pirSensitivity;
    out["dls_on_level"] = cfg.dlsOnLevel;
    out["dls_dim_level"] = cfg.dlsDimLevel;
    out["dls_off_allowed"] = cfg.dlsOffAllowed != 0;
    out["dls_on_threshold"] = cfg.dlsOnThreshold;
    out["dls_dim_threshold"] = cfg.dlsDimThreshold;
    out["dls_fade_time"] = cfg.dlsFadeTime;
    out["dls_delay_time"] = cfg.dlsDelayTime;
    out["dls_follower_level"] = cfg.dlsFollowerLevel;
    out["fix_level"] = cfg.fixLevel;
    out["max_light_power"] = cfg.maxLightPower;
    auto rows = nlohmann::ordered_json::array();
    // Every scheduler row appears, in order, as an array of its non-empty entries. A row with no
    // entries is an empty array, so row positions stay meaningful.
    for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
        auto entries = nlohmann::ordered_json::array();
        for (int entry = 0; entry < config::SchedulerTable::kEntries; ++entry) {
            if (cfg.scheduler.mode[static_cast<size_t>(row)][static_cast<size_t>(entry)] !=
                config::entry_mode::kEmpty) {
                entries.push_back(config::SchedulerEntrySummary(cfg.scheduler, row, entry));
            }
        }
        rows.push_back(entries);
    }
    out["scheduler"] = rows;
    return out;
}

}  // namespace cli
