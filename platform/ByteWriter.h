#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Builds a little-endian byte layout. Every wire message and file record is
// assembled through this class, never by copying a struct onto bytes.
//
//   ByteWriter w;
//   w.U8('L').U8(0).U8(4).Bytes(password);
class ByteWriter {
public:
    ByteWriter& U8(uint8_t v);
    ByteWriter& U16(uint16_t v);
    ByteWriter& U32(uint32_t v);
    ByteWriter& I8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
    ByteWriter& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    ByteWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    ByteWriter& F64(double v);
    ByteWriter& Bytes(std::span<const uint8_t> bytes);
    // Copies text into a field of exactly `width` bytes, zero-padded; a longer
    // text is cut. Callers that must refuse long texts check before.
    ByteWriter& Fixed(std::string_view text, size_t width);
    ByteWriter& Zeros(size_t count);

    // Overwrites one byte already written (for length fields known late).
    void PatchU8(size_t offset, uint8_t v);

    size_t Size() const { return data_.size(); }
    const std::vector<uint8_t>& Data() const& { return data_; }
    std::vector<uint8_t> Take() && { return std::move(data_); }

private:
    std::vector<uint8_t> data_;
};

}  // namespace platform
