#pragma once

#include <string>
#include <vector>

#include "config/CLuminaireConfig.h"

namespace config {

// One setting that differs between two configurations, with both values as
// the engineer reads them ("45.0 %", "12.0 s", "06:00 FIX 50 %").
struct ConfigDifference {
    std::string field;  // "PIR on level", "Scheduler Monday, entry 2"
    std::string before;
    std::string after;
    bool operator==(const ConfigDifference&) const = default;
};

// The settings a luminaire runs with that differ between `before` and
// `after`, field by field in a fixed order: the work mode, every PIR, DLS and
// FIX value, the maximal light power and the spare bytes, then each
// scheduler entry, row by row. Name, date and factory flag are the library's
// bookkeeping and are not compared. Two free scheduler entries are equal
// whatever else their bytes hold, and a level counts only in a FIX entry,
// since nothing else uses it. Empty when the luminaire would behave the same.
//
//   for (const auto& d : CompareConfigurations(saved, readBack))
//       std::printf("%s: %s -> %s\n", d.field.c_str(), d.before.c_str(), d.after.c_str());
std::vector<ConfigDifference> CompareConfigurations(const CLuminaireConfig& before,
                                                    const CLuminaireConfig& after);

// One setting of a configuration as the engineer reads it.
struct ConfigSetting {
    std::string field;  // "PIR on level", "Scheduler Monday"
    std::string value;  // "45.0 %", "06:00 FIX 50 %, 22:00 OFF"
    bool operator==(const ConfigSetting&) const = default;
};

// Every setting CompareConfigurations looks at, in its order, with the
// values it would show; then one line per scheduler row that holds entries
// (its entries in order), so a configuration can be read on a terminal.
std::vector<ConfigSetting> DescribeConfiguration(const CLuminaireConfig& cfg);

// One scheduler entry as the comparison shows it: "06:00 FIX 50 %",
// "22:00 PIR", or "free".
std::string SchedulerEntrySummary(const SchedulerTable& table, int row, int entry);

}  // namespace config
