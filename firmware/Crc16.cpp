/*
 * Table-driven reflected CRC-16. A 256-entry table is built at compile time, and Update then
 * handles each byte with one lookup, shift and XOR.
 */
#include "firmware/Crc16.h"

#include <array>

namespace firmware {

namespace {

// One entry per low byte: the eight shift-and-XOR steps done at once.
constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            // Reflected form: if the lowest bit is set, shift right and XOR the polynomial;
            // otherwise just shift.
            crc = (crc & 1U) != 0 ? static_cast<uint16_t>((crc >> 1) ^ Crc16::kPolynomial)
                                  : static_cast<uint16_t>(crc >> 1);
        }
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t Crc16::Update(uint16_t crc, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) {
        // The crc's low byte XOR the input byte selects the entry, and the high byte shifts down.
        // An empty span returns crc unchanged, which is what allows feeding data in pieces.
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ byte) & 0xFFU]);
    }
    return crc;
}

}  // namespace firmware
