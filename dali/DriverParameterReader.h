#pragma once

#include <cstdint>

#include "dali/DriverParameter.h"
#include "link/CommandResult.h"

namespace lnk {
class LuminaireRegistry;
}

namespace dali {

// Reading DALI driver parameters from a luminaire with `a`, through the
// registry's command pattern.
//
//   auto r = ReadDriverParameter(registry, i, 3, kDriverParameters[64]);
//   if (r.Succeeded()) text = FormatParameterValue(64, *r);
//   else if (r.Answered()) ... r.Code() is the driver's refusal ...
//
// The driver dialog and the status dialog use the wait cursor and report
// link errors (the default); the service file reads with lnk::kSilent.

// One parameter of one driver (1..7, or kBroadcastDriver). Failed when the
// request failed or the answer is shorter than its layout; NotLoggedIn when
// the luminaire refused; otherwise Done with the driver's result code and,
// when that is 0, the 32-bit value (only the bytes the entry's size covers
// are meaningful).
lnk::Read<uint32_t> ReadDriverParameter(
    lnk::LuminaireRegistry& registry, int index, uint8_t driver, const DriverParameter& parameter,
    const lnk::RequestOptions& options = lnk::kWaitCursorAndReport);

// The driver status word of a luminaire with at most one driver, read in two
// stages (the layout probe, then the status entry it selects).
struct DriverStatusReading {
    enum class Outcome : uint8_t {
        RequestFailed,  // no answer; the link has reported it (when asked to)
        NotRead,        // two or more drivers: master-slave, nothing is read
        Read,           // status holds the word or kDriverStatusReadError
    };
    Outcome outcome = Outcome::RequestFailed;
    int status = -1;
};

DriverStatusReading ReadDriverStatus(
    lnk::LuminaireRegistry& registry, int index, uint8_t driverCount,
    const lnk::RequestOptions& options = lnk::kWaitCursorAndReport);

}  // namespace dali
