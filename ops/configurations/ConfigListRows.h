#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/ConfigLibrary.h"

namespace ops {

// One row of a configuration list (the configurations tab and the send
// dialog): "#", name, date of the last save, work-mode type.
struct ConfigRow {
    std::string number;  // library index + 1
    std::string name;
    std::string date;  // "YYYY-MM-DD", empty for a date that isn't valid
    std::string type;  // "FIX", "PIR", ... "[UNUSED]"
    size_t libraryIndex = 0;
    bool operator==(const ConfigRow&) const = default;
};

// The rows of the library, in library order (newest change on top).
std::vector<ConfigRow> ConfigRows(const config::ConfigLibrary& library);

}  // namespace ops
