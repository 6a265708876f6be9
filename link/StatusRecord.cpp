/*
 * Adds up the status counters and decodes the `e` answer into a StatusRecord. Fields are read in
 * wire order through one ByteReader, so each read starts where the previous one ended. The widths
 * add up to kSize exactly: 32 bytes up to pirMaximum, 48 for the work-time bins, 31 for the mode
 * counters, temperatures, work mode and date, and 32 for the energy counters, giving 143. Because
 * of this, reserved19 and reserved29 sit at the offsets their names carry.
 */
#include "link/StatusRecord.h"

#include <numeric>

#include "link/WireFields.h"
#include "platform/ByteReader.h"

namespace lnk {

uint64_t StatusRecord::TotalWorkTime() const {
    // The initial value is uint64_t, so the sum is carried in 64 bits and twelve 32-bit counters
    // cannot wrap it.
    return std::accumulate(workTime.begin(), workTime.end(), uint64_t{0});
}

uint64_t StatusRecord::TotalEnergy() const {
    return std::accumulate(energy.begin(), energy.end(), uint64_t{0});
}

std::optional<StatusRecord> DecodeStatusRecord(std::span<const uint8_t> data) {
    // The length is checked up front, so a short answer never gives a half-filled record. The
    // later Ok() check covers only the reader's own failures.
    if (data.size() < StatusRecord::kSize) {
        return std::nullopt;
    }
    platform::ByteReader r(data);
    StatusRecord s;
    s.head0 = r.U16();
    s.head1 = r.U16();
    s.errorsCurrent = r.U32();
    s.errorsSinceReset = r.U32();
    s.errorsSinceInstallation = r.U32();
    s.pcbTemperature = r.I16();
    const uint8_t level = r.U8();
    // Only 1 and 2 are kept as read. A read value of 3, for example, is stored as 0.
    s.loginLevel = (level == 1 || level == 2) ? level : 0;
    s.reserved19 = r.U16();
    s.outputState = r.U8();
    s.daliDrivers = r.U8();
    s.systemStarts = r.U16();
    r.Skip(4);  // not used
    s.reserved29 = r.U8();
    s.pirMaximum = r.U16();
    for (auto& seconds : s.workTime) {
        seconds = r.U32();
    }
    s.pirModeTime = r.U32();
    s.dlsModeTime = r.U32();
    s.fixModeTime = r.U32();
    s.pirActivations = r.U32();
    s.dlsActivations = r.U32();
    s.pcbTemperatureMax = r.I16();
    s.pcbTemperatureMin = r.I16();
    s.workMode = r.U8();
    // An unreadable date comes back as an invalid DateTime and does not fail the decode; only a
    // short reader does.
    s.lastChange = ReadWireDateTime(r);
    for (auto& wh : s.energy) {
        wh = r.U32();
    }
    if (!r.Ok()) {
        return std::nullopt;
    }
    return s;
}

}  // namespace lnk
