#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/StatusRecord.h"

namespace ops {

// One bar of the work-time chart: a light-level band and the time the
// luminaire spent in it.
struct WorkTimeBand {
    std::string label;     // "0%", "1-9%", "10-19%" ... "90-99%", "100%"
    uint32_t seconds = 0;  // as the luminaire counts it
    double hours = 0.0;    // the bar's height, not rounded
    bool operator==(const WorkTimeBand&) const = default;
};

// The twelve bands of a status record in level order, ready for a bar chart
// beside the dialog's numbers. The 1-9 % band has no number in the dialog
// but is drawn, so the bars add up to the total work time.
std::vector<WorkTimeBand> WorkTimeBands(const lnk::StatusRecord& status);

}  // namespace ops
