/*
 * Turns a status record's work-time bins into labelled chart bars, one per bin, including the 1-9
 * % bin that has no dialog field.
 */
#include "ops/status/WorkTimeChart.h"

#include <array>
#include <string_view>

namespace ops {

namespace {

constexpr std::array<std::string_view, lnk::StatusRecord::kWorkTimeBins> kBandLabels = {
    "0%",     "1-9%",   "10-19%", "20-29%", "30-39%", "40-49%",
    "50-59%", "60-69%", "70-79%", "80-89%", "90-99%", "100%"};

constexpr double kSecondsPerHour = 3600.0;

}  // namespace

std::vector<WorkTimeBand> WorkTimeBands(const lnk::StatusRecord& status) {
    std::vector<WorkTimeBand> bands;
    bands.reserve(kBandLabels.size());
    for (size_t i = 0; i < kBandLabels.size(); ++i) {
        const uint32_t seconds = status.workTime[i];
        // Hours stay fractional for the bar height: 5400 s gives 1.5.
        bands.push_back({std::string(kBandLabels[i]), seconds, seconds / kSecondsPerHour});
    }
    return bands;
}

}  // namespace ops
