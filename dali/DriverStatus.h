#pragma once

#include <cstdint>
#include <optional>

#include "dali/DriverParameter.h"
#include "dali/ParameterRead.h"

namespace dali {

// The driver's status word sits at one of two offsets of bank 0x6F, and a
// 4-byte read at bank 0x71, offset 0x10 tells which one this driver uses.
// Reading the status therefore takes two `a` requests to the same address:
//
//   auto address = DriverStatusAddress(driverCount);  // none with 2+ drivers
//   ParameterAnswer probe = read(*address, kDriverStatusLayoutProbe);
//   int status = DriverStatusFromAnswer(probe);       // read error ends here
//   if (status != kDriverStatusReadError)
//       status = DriverStatusFromAnswer(read(*address, DriverStatusParameter(probe.value)));
//
// A failed request (no answer at all) is the caller's to report; it never
// reaches these functions.

// Not in the user's parameter list; never shown.
inline constexpr DriverParameter kDriverStatusLayoutProbe{ParameterName("DRIVER_STATUS_LAYOUT"),
                                                          0x71, 0x10, 4, DisplayKind::U32};

// Status value that stands for "could not be read".
inline constexpr int kDriverStatusReadError = -1;

// The driver address to read the status from: the broadcast address when the
// luminaire reports no drivers, driver 1 when it reports one. With two or more
// drivers (master-slave) the status is not read.
std::optional<uint8_t> DriverStatusAddress(uint8_t driverCount);

// Table index of the status entry for the layout probe's value: "DIAGNOSTIC_STATUS
// (offset 6)" when its low byte is '1', otherwise "(offset 8)".
int DriverStatusParameterIndex(uint32_t probeValue);
const DriverParameter& DriverStatusParameter(uint32_t probeValue);

// The status word from an answer (of either stage): its low 16 bits, or
// kDriverStatusReadError when the driver or the luminaire refused the read or
// the answer was unusable.
int DriverStatusFromAnswer(const ParameterAnswer& answer);

}  // namespace dali
