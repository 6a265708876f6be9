#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "config/ConfigLibrary.h"
#include "ops/campaign/CampaignPlan.h"
#include "ops/campaign/PlanError.h"
#include "ops/campaign/PlanFiles.h"

namespace ops {

// Reads and checks a campaign plan before any luminaire is touched: a CSV
// file with the header row `target,name,description,configuration,clock,
// firmware,asset` and one row per luminaire. Every fault is collected with
// its line; the plan is usable only when there is none. Files are named
// relative to the plan's folder and each is read and checked once.
//
//   PlanReadResult read = PlanReader::Read(path, library);
//   if (!read.Ok()) { for (auto& e : read.errors) print(e.ToString()); return 2; }
struct PlanReadResult {
    CampaignPlan plan;
    std::vector<PlanError> errors;
    [[nodiscard]] bool Ok() const { return errors.empty(); }
};

class PlanReader {
public:
    static constexpr std::string_view kHeader =
        "target,name,description,configuration,clock,firmware,asset";
    static constexpr size_t kMaxPlanBytes = 4u << 20;
    static constexpr size_t kMaxConfigBytes = 64u << 10;
    static constexpr size_t kMaxHexBytes = 16u << 20;
    static constexpr size_t kMaxAssetBytes = 64;
    static constexpr size_t kMaxPathBytes = 1024;
    // Beyond this the rest is summed up in one line.
    static constexpr size_t kMaxErrors = 200;

    static PlanReadResult Read(const std::filesystem::path& planFile,
                               const config::ConfigLibrary& library);
    static PlanReadResult Read(const std::filesystem::path& planFile,
                               const config::ConfigLibrary& library, PlanFiles& files);
    // The plan's text already read; `planFile` names it and its folder.
    static PlanReadResult Parse(std::string_view text, const std::filesystem::path& planFile,
                                const config::ConfigLibrary& library, PlanFiles& files);
};

}  // namespace ops
