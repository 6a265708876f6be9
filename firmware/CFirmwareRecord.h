#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace firmware {

// One block of a firmware image, as the bootloader takes it in one write
// command: up to 224 data bytes at a flash address, with the CRC-16 of those
// bytes. 224 keeps a block and its 8-byte header inside one request.
class CFirmwareRecord {
public:
    static constexpr size_t kMaxLength = 224;

    CFirmwareRecord() = default;
    explicit CFirmwareRecord(uint32_t startAddress) : startAddress_(startAddress) {}

    uint32_t StartAddress() const { return startAddress_; }
    uint8_t Length() const { return length_; }
    uint16_t Crc() const { return crc_; }
    std::span<const uint8_t> Data() const { return {data_.data(), length_}; }
    // One past the last address; 64-bit so a block ending at 4 GiB does not wrap to 0.
    uint64_t EndAddress() const { return uint64_t{startAddress_} + length_; }

    // True when `count` more bytes fit.
    bool HasRoomFor(size_t count) const { return kMaxLength - length_ >= count; }
    // Appends bytes; false (and nothing appended) when they do not fit.
    [[nodiscard]] bool Append(std::span<const uint8_t> bytes);
    // Computes the CRC of the data; called once the block is complete.
    void Close();

private:
    uint32_t startAddress_ = 0;
    uint8_t length_ = 0;
    uint16_t crc_ = 0;
    std::array<uint8_t, kMaxLength> data_{};
};

}  // namespace firmware
