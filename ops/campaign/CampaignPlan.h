#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/CLuminaireConfig.h"
#include "firmware/CFirmwareRecord.h"
#include "firmware/ImageInfo.h"

namespace ops {

// A firmware image a plan sends, read and checked once however many rows name it.
struct PlanFirmware {
    std::filesystem::path path;
    std::vector<firmware::CFirmwareRecord> blocks;
    firmware::ImageInfo info;
};

// A configuration a plan sends: a copy of a library record or the contents
// of a .cfg file, taken once however many rows name it.
struct PlanConfiguration {
    std::string source;  // the library name or the file's path, as the user knows it
    bool fromFile = false;
    config::CLuminaireConfig record;
};

// What one luminaire of the street must become. Empty optionals: leave as is.
struct PlanRow {
    size_t line = 0;     // the row's line in the plan file
    std::string target;  // an address (upper case) or the luminaire's current name
    bool targetIsAddress = false;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<size_t> configuration;  // index into CampaignPlan::configurations
    bool setClock = false;
    std::optional<size_t> firmware;  // index into CampaignPlan::firmware
    std::string asset;
};

// A checked plan: every row valid, every file it names read.
struct CampaignPlan {
    std::filesystem::path file;
    std::vector<PlanRow> rows;
    std::vector<PlanConfiguration> configurations;
    std::vector<PlanFirmware> firmware;
};

}  // namespace ops
