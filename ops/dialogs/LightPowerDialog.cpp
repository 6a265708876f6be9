/*
 * Turns a percentage into the track bar's position, kept within 10..100, and into its value text
 * by filling the string table's printf pattern.
 */
#include "ops/dialogs/LightPowerDialog.h"

#include <algorithm>
#include <cstdio>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"

namespace ops {

int LightPowerDialog::Position(int percent) {
    // Example: 5 gives 10, 120 gives 100 and 55 stays 55.
    return std::clamp(percent, kMinPercent, kMaxPercent);
}

std::string LightPowerDialog::ValueText(int percent) {
    // The string is a printf pattern ("%u %%").
    const std::string pattern = app::StringTable::Load(app::ids::kPercentFormat);
    char text[32];
    std::snprintf(text, sizeof text, pattern.c_str(), static_cast<unsigned>(percent));
    return text;
}

}  // namespace ops
