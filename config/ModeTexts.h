#pragma once

#include <cstdint>
#include <string>

#include "config/SchedulerTable.h"

namespace config {

// Texts of work modes and scheduler entry modes as the lists and the editor
// show them, from the string table.
class ModeTexts {
public:
    // "FIX", "PIR", "SCHEDULER", "DLS", "DLS+PIR"; "[UNUSED]" for any other
    // code, the old codes 2 and 4 included.
    static std::string WorkModeList(uint8_t code);
    // The editor's choice text ("PIR only", "Scheduler", ...); empty for a
    // code the editor does not offer.
    static std::string WorkModeChoice(uint8_t code);
    // "PIR", "DLS", "OFF"; "FIX" for any other entry mode.
    static std::string EntryMode(uint8_t mode);
    // The level of a FIX entry (mode 4) as a number, otherwise "-".
    static std::string EntryLevel(const SchedulerTable& table, int row, int i);
};

}  // namespace config
