#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace firmware::test {

// Builds Intel HEX text with correct checksums, so tests state records by
// their fields instead of pasting long literals.
//
//   std::string text = HexText().ExtendedLinear(0x0800).Data(0x2A00, bytes).End().Text();
class HexText {
public:
    HexText& Record(uint8_t type, uint16_t offset, std::span<const uint8_t> data);
    HexText& Data(uint16_t offset, std::span<const uint8_t> data) {
        return Record(0, offset, data);
    }
    HexText& ExtendedLinear(uint16_t upper);
    HexText& End() { return Record(1, 0, {}); }
    // A line taken as it stands, for broken records and empty lines.
    HexText& Raw(std::string_view line);
    // `data` at a 32-bit address in records of `perRecord` bytes, with an
    // extended linear address record first and at every 64 KiB boundary.
    HexText& Image(uint32_t address, std::span<const uint8_t> data, size_t perRecord = 16);

    std::string Text(std::string_view lineEnd = "\n") const;

private:
    std::vector<std::string> lines_;
};

// One record line with its checksum.
std::string RecordLine(uint8_t type, uint16_t offset, std::span<const uint8_t> data);
// `count` bytes of a pattern that differs from block to block.
std::vector<uint8_t> Pattern(size_t count, uint8_t seed = 1);

}  // namespace firmware::test
