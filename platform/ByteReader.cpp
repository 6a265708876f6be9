/*
 * Decodes little-endian values from a span. Every read goes through Bytes(), which checks the room
 * left and advances the position; on a short read it returns an empty span and clears the ok flag,
 * so each typed reader yields 0.
 */
#include "platform/ByteReader.h"

#include <bit>

namespace platform {

uint8_t ByteReader::U8() {
    const auto b = Bytes(1);
    return b.empty() ? 0 : b[0];
}

uint16_t ByteReader::U16() {
    const auto b = Bytes(2);
    // Low byte first: bytes 34 12 give 0x1234.
    return b.empty() ? 0 : static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ByteReader::U32() {
    const auto b = Bytes(4);
    if (b.empty()) {
        return 0;
    }
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

double ByteReader::F64() {
    const auto b = Bytes(8);
    uint64_t bits = 0;
    // A short read leaves b empty, so bits stays 0 and the result is +0.0.
    for (size_t i = 0; i < b.size(); ++i) {
        bits |= static_cast<uint64_t>(b[i]) << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

std::span<const uint8_t> ByteReader::Bytes(size_t count) {
    if (!Has(count)) {
        ok_ = false;
        return {};
    }
    const auto out = data_.subspan(pos_, count);
    pos_ += count;
    return out;
}

void ByteReader::Seek(size_t offset) {
    if (!ok_ || offset > data_.size()) {
        ok_ = false;
        return;
    }
    pos_ = offset;
}

}  // namespace platform
