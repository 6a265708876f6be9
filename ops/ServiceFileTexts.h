#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/SchedulerTable.h"

namespace ops {

// The value texts of the service file, each as the file writes it.

// printf into a std::string.
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...);
// The same over a va_list, for other printf-style helpers.
[[gnu::format(printf, 1, 0)]] std::string VPrintf(const char* format, va_list args);

// Tenths of a degree as "25.3", "-0.5", "-12.5".
std::string TemperatureText(int16_t tenths);

// Tenths of a second as minutes and seconds: 1200 gives "2:00", 30 "0:03".
std::string MinutesSecondsText(uint16_t tenths);

// "FIX", "PIR", "DLS", "Scheduler", "DLS+PIR"; "-" for any other code.
std::string_view WorkModeText(uint8_t code);

// "TRUE" or "FALSE".
std::string_view BoolText(bool value);

// The value text of one used scheduler entry (day 0..6, entry 0..7), e.g.
// "Monday; 06:00; 22:00; FIX; 50; [%]"; empty for a free entry.
std::string SchedulerEntryText(const config::SchedulerTable& table, int day, int entry);

// The file's 8-bit text from the program's UTF-8: every character below 256
// as that byte; above, the code page's byte where it has one, else '?'.
// Malformed UTF-8 bytes become '?'.
std::string ToFileBytes(std::string_view utf8);

}  // namespace ops
