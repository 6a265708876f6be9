/*
 * Refuses an image only when the current firmware has the checked name and the two versions'
 * leading numbers differ or cannot be parsed.
 */
#include "firmware/Compatibility.h"

#include <charconv>
#include <optional>

#include "app/StringIds.h"

namespace firmware {

namespace {

constexpr std::string_view kMajorCheckedName = "Z4EV";

// from_chars reads leading digits and stops at the first non-digit, so "2.05.01" gives 2. Text
// starting with a non-digit, or a number too large for unsigned, gives nullopt.
std::optional<unsigned> MajorNumber(std::string_view version) {
    unsigned major = 0;
    const auto [end, error] =
        std::from_chars(version.data(), version.data() + version.size(), major);
    if (error != std::errc()) {
        return std::nullopt;
    }
    return major;
}

}  // namespace

CompatibilityResult CheckCompatibility(std::string_view currentName,
                                       std::string_view currentVersion,
                                       std::string_view newVersion) {
    if (currentName != kMajorCheckedName) {
        return {};
    }
    const auto current = MajorNumber(currentVersion);
    const auto next = MajorNumber(newVersion);
    // Example: "2.05.01" to "2.07.00" is allowed, while "2.05.01" to "3.00.00" is refused.
    if (current && next && *current == *next) {
        return {};
    }
    return {.allowed = false, .messageId = app::ids::kFirmwareIncompatible};
}

}  // namespace firmware
