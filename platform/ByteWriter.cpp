/*
 * Appends values to a byte vector, lowest byte first, and each appender returns the writer so
 * calls chain; PatchU8 is the one method that changes bytes already written.
 */
#include "platform/ByteWriter.h"

#include <bit>
#include <stdexcept>

namespace platform {

ByteWriter& ByteWriter::U8(uint8_t v) {
    data_.push_back(v);
    return *this;
}

ByteWriter& ByteWriter::U16(uint16_t v) {
    data_.push_back(static_cast<uint8_t>(v));
    data_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

ByteWriter& ByteWriter::U32(uint32_t v) {
    // Shifts 0, 8, 16 and 24 write 0x12345678 as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) {
        data_.push_back(static_cast<uint8_t>(v >> shift));
    }
    return *this;
}

ByteWriter& ByteWriter::F64(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    for (int shift = 0; shift < 64; shift += 8) {
        data_.push_back(static_cast<uint8_t>(bits >> shift));
    }
    return *this;
}

ByteWriter& ByteWriter::Bytes(std::span<const uint8_t> bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Fixed(std::string_view text, size_t width) {
    // "abc" at width 5 writes a b c and two zeros; "abcdef" at width 3 writes a b c, and Zeros(0)
    // then adds nothing.
    const size_t n = text.size() < width ? text.size() : width;
    for (size_t i = 0; i < n; ++i) {
        data_.push_back(static_cast<uint8_t>(text[i]));
    }
    return Zeros(width - n);
}

ByteWriter& ByteWriter::Zeros(size_t count) {
    data_.insert(data_.end(), count, 0);
    return *this;
}

void ByteWriter::PatchU8(size_t offset, uint8_t v) {
    // An offset equal to Size() is refused too, because patching only overwrites and never
    // appends.
    if (offset >= data_.size()) {
        throw std::out_of_range("ByteWriter::PatchU8 past the end");
    }
    data_[offset] = v;
}

}  // namespace platform
