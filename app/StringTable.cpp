/*
 * Looks up user-visible texts by id in a compile-time array kept in ascending id order. Find
 * binary-searches that array, Load copies the text it finds or builds a placeholder naming the id,
 * and All exposes the whole array. A static_assert checks the order at build time, so an entry
 * added out of order or with a repeated id fails to compile.
 */
#include "app/StringTable.h"

#include <algorithm>
#include <array>

#include "app/StringIds.h"

namespace app {

namespace {

// Sorted by id.
constexpr std::array kStrings = {
    StringEntry{ids::kAppTitle, "Tarvek5 LED zed2"},
    StringEntry{ids::kVersionFormat, "Version: %s"},
    StringEntry{ids::kWinsockFailed, "Can't initialize the Winsock DLL, please restart application."},
    StringEntry{ids::kCommThreadFailed,
                "Can't create communication thread, please restart application."},
    StringEntry{ids::kCriticalError, "Critical error, please restart application."},
    StringEntry{ids::kEnterValueInRange, "Enter value in range between %1!s! and %2!s!."},
    StringEntry{ids::kCommunicationError,
                "Error during communication with luminaire.\nLuminaire: %1!s!"},
    StringEntry{ids::kCantCreateTimer, "Can't create timer, please restart application."},
    StringEntry{ids::kNotLoggedIn,
                "You can't execute this operation.\nLuminaire: %1!s!\nLog in and try again."},
    StringEntry{ids::kAdapterNotFound,
                "Error - bluetooth adapter not found.\nPlease check hardware configuration and "
                "try again."},
};

constexpr bool SortedById() {
    for (size_t i = 1; i < kStrings.size(); ++i) {
        if (kStrings[i - 1].id >= kStrings[i].id) {
            return false;
        }
    }
    return true;
}
static_assert(SortedById(), "string table must be sorted by id, without duplicates");

}  // namespace

std::optional<std::string_view> StringTable::Find(uint32_t id) {
    // lower_bound needs the ascending order the static_assert enforces; it returns the first entry
    // whose id is not less than the one asked for.
    const auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                                     [](const StringEntry& e, uint32_t v) { return e.id < v; });
    // An id between two entries lands on the next higher one: 57346 lands on 57347, the ids
    // differ, and Find gives nullopt.
    if (it == kStrings.end() || it->id != id) {
        return std::nullopt;
    }
    return it->text;
}

std::string StringTable::Load(uint32_t id) {
    if (const auto text = Find(id)) {
        return std::string(*text);
    }
    // For example, id 57346, which has no entry, gives "[Id=57346]".
    return "[Id=" + std::to_string(id) + "]";
}

std::span<const StringEntry> StringTable::All() { return kStrings; }

}  // namespace app
