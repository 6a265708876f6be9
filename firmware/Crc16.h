#pragma once

#include <cstdint>
#include <span>

namespace firmware {

// The CRC-16 the luminaire's bootloader checks blocks and whole images with:
// reflected, polynomial 0xA001 (0x8005 bit-reversed), initial value 0xA12B,
// no final XOR. A running value can be fed in pieces, so an image's CRC is the
// blocks' data fed one after the other.
//
//   uint16_t crc = Crc16::kInitial;
//   crc = Crc16::Update(crc, block.Data());
class Crc16 {
public:
    static constexpr uint16_t kInitial = 0xA12B;
    static constexpr uint16_t kPolynomial = 0xA001;

    [[nodiscard]] static uint16_t Update(uint16_t crc, std::span<const uint8_t> bytes);
    [[nodiscard]] static uint16_t Compute(std::span<const uint8_t> bytes) {
        return Update(kInitial, bytes);
    }
};

}  // namespace firmware
