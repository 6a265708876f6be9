/*
 * Picks the driver address for a status read and the table entry that holds the status word, based
 * on the layout probe's answer. It then turns a read answer into a status number or the read-error
 * value. Both status indices are resolved by name at compile time.
 */
#include "dali/DriverStatus.h"

#include <cstddef>

#include "dali/DriverParameterTable.h"

namespace dali {

namespace {

// The character '1' (0x31), not the number 1.
constexpr uint8_t kLayoutWithStatusAtOffset6 = '1';

constexpr int kStatusAtOffset6 = FindParameter("DIAGNOSTIC_STATUS (offset 6)");
constexpr int kStatusAtOffset8 = FindParameter("DIAGNOSTIC_STATUS (offset 8)");
// If either entry is renamed, the build stops here instead of storing -1, which
// DriverStatusParameter would cast to a huge index.
static_assert(kStatusAtOffset6 >= 0 && kStatusAtOffset8 >= 0);

}  // namespace

std::optional<uint8_t> DriverStatusAddress(uint8_t driverCount) {
    switch (driverCount) {
        case 0:
            return kBroadcastDriver;
        case 1:
            return uint8_t{1};
        default:
            return std::nullopt;
    }
}

int DriverStatusParameterIndex(uint32_t probeValue) {
    // Any other low byte, including 0, selects the offset-8 entry. Example: 0x00000031 picks
    // offset 6, and 0x00000030 picks offset 8.
    return (probeValue & 0xFFu) == kLayoutWithStatusAtOffset6 ? kStatusAtOffset6 : kStatusAtOffset8;
}

const DriverParameter& DriverStatusParameter(uint32_t probeValue) {
    return kDriverParameters[static_cast<size_t>(DriverStatusParameterIndex(probeValue))];
}

int DriverStatusFromAnswer(const ParameterAnswer& answer) {
    if (!answer.ok || answer.notLoggedIn || answer.resultCode != 0) {
        return kDriverStatusReadError;
    }
    // The result is 0..65535, so it never collides with kDriverStatusReadError.
    return static_cast<int>(answer.value & 0xFFFFu);
}

}  // namespace dali
