/*
 * Collects a block's bytes in a fixed buffer and records their CRC-16 when the block is closed.
 */
#include "firmware/CFirmwareRecord.h"

#include <algorithm>

#include "firmware/Crc16.h"

namespace firmware {

bool CFirmwareRecord::Append(std::span<const uint8_t> bytes) {
    if (!HasRoomFor(bytes.size())) {
        return false;
    }
    // HasRoomFor keeps length_ + size at or below 224, so the copy stays inside data_ and the sum
    // fits uint8_t.
    std::copy(bytes.begin(), bytes.end(), data_.begin() + length_);
    length_ = static_cast<uint8_t>(length_ + bytes.size());
    return true;
}

void CFirmwareRecord::Close() {
    // Covers only the bytes present now, so Close must follow the last Append.
    crc_ = Crc16::Compute(Data());
}

}  // namespace firmware
