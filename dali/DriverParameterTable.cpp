/*
 * Turns a raw parameter value into display text, either from an explicit display kind or from the
 * kind of a table entry picked by index; the index overload checks the range and then hands over
 * to the kind overload.
 */
#include "dali/DriverParameterTable.h"

#include <cstdio>

namespace dali {

std::string FormatParameterValue(DisplayKind kind, uint32_t value) {
    // Sixteen bytes hold the longest output: U32 gives at most ten digits ("4294967295") plus the
    // terminator. Zero-filled, so a kind outside the switch returns an empty string.
    char text[16] = {};
    switch (kind) {
        case DisplayKind::U8:
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value & 0xFFu));
            break;
        case DisplayKind::U16:
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value & 0xFFFFu));
            break;
        case DisplayKind::S16:
            // The low 16 bits are read as two's complement, so 0xFFF6 shows as "-10".
            std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int16_t>(value)));
            break;
        case DisplayKind::S8:
            std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int8_t>(value)));
            break;
        case DisplayKind::U32:
            std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
            break;
        case DisplayKind::Hex16:
            std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value & 0xFFFFu));
            break;
    }
    return text;
}

std::string FormatParameterValue(int index, uint32_t value) {
    // A negative index and one past the end both give an empty text rather than reading outside
    // the table.
    if (index < 0 || static_cast<size_t>(index) >= kDriverParameters.size()) {
        return {};
    }
    return FormatParameterValue(kDriverParameters[static_cast<size_t>(index)].display, value);
}

}  // namespace dali
