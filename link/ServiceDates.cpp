/*
 * Decodes the answer to `s`: it requires the full 18 bytes, skips the first 6 unused ones, then
 * reads two 6-byte wire date-times, installation first and last change second.
 */
#include "link/ServiceDates.h"

#include "link/WireFields.h"
#include "platform/ByteReader.h"

namespace lnk {

std::optional<ServiceDates> DecodeServiceDates(std::span<const uint8_t> data) {
    if (data.size() < ServiceDates::kSize) {
        return std::nullopt;
    }
    platform::ByteReader r(data);
    r.Skip(6);  // not used
    ServiceDates dates;
    dates.installation = ReadWireDateTime(r);
    dates.lastChange = ReadWireDateTime(r);
    if (!r.Ok()) {
        return std::nullopt;
    }
    return dates;
}

}  // namespace lnk
