#pragma once

#include <cstdint>

// Ids of the string table. The values are fixed: stored resources and the
// luminaire list refer to them.
namespace app::ids {

inline constexpr uint32_t kAppTitle = 57344;           // "Tarvek5 LED zed2"
inline constexpr uint32_t kVersionFormat = 57345;      // "Version: %s"
inline constexpr uint32_t kWinsockFailed = 57347;
inline constexpr uint32_t kCommThreadFailed = 57348;
inline constexpr uint32_t kCriticalError = 57349;      // "Critical error, please restart application."
inline constexpr uint32_t kEnterValueInRange = 57350;
inline constexpr uint32_t kCommunicationError = 57351;  // "Error during communication with luminaire.\nLuminaire: %1!s!"
inline constexpr uint32_t kCantCreateTimer = 57355;
inline constexpr uint32_t kNotLoggedIn = 57454;         // "You can't execute this operation.\n..."
inline constexpr uint32_t kAdapterNotFound = 57600;     // provisional id, see StringTable.cpp

}  // namespace app::ids
