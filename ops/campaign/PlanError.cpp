/*
 * Joins whichever of line and column are set before the text; with neither, the text stands alone.
 */
#include "ops/campaign/PlanError.h"

namespace ops {

std::string PlanError::ToString() const {
    std::string out;
    if (line > 0) {
        out = "line " + std::to_string(line);
    }
    if (!column.empty()) {
        out += out.empty() ? column : ", " + column;
    }
    return out.empty() ? text : out + ": " + text;
}

}  // namespace ops
