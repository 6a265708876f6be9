#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Reads a little-endian byte layout with bounds checks. A read past the end
// yields zero and marks the reader failed; once failed it stays failed, so a
// decoder reads its whole layout and checks Ok() once at the end.
//
//   ByteReader r(answerData);
//   uint16_t code = r.U16();
//   if (!r.Ok()) return failed;
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    double F64();
    // The next `count` bytes; empty (and failed) if fewer are left.
    std::span<const uint8_t> Bytes(size_t count);
    void Skip(size_t count) { (void)Bytes(count); }
    // Moves to an absolute offset; past the end marks the reader failed.
    void Seek(size_t offset);

    // True while every read so far was inside the data.
    bool Ok() const { return ok_; }
    // True when at least `count` more bytes can be read.
    bool Has(size_t count) const { return ok_ && data_.size() - pos_ >= count; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace platform
