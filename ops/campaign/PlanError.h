#pragma once

#include <cstddef>
#include <string>

namespace ops {

// One fault of a campaign plan: the file line the row starts on (0 when the
// whole file is to blame), the column it is in (empty when none) and why.
struct PlanError {
    size_t line = 0;
    std::string column;
    std::string text;

    // "line 4, name: ..." / "line 4: ..." / "..." as the user reads it.
    std::string ToString() const;
    bool operator==(const PlanError&) const = default;
};

}  // namespace ops
