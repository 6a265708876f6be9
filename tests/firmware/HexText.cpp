/*
 * Implements the HexText builder and the helpers that tests use to write Intel HEX. Each builder
 * call appends one finished line. Image splits a byte array into data records and adds extended
 * linear address records where they are needed. Text joins the lines. RecordLine computes the
 * checksum, so every record built here is correct unless it is written with Raw.
 */
#include "tests/firmware/HexText.h"

#include <algorithm>

namespace firmware::test {

namespace {

// Writes two uppercase hex digits, high nibble first.
void AppendByte(std::string& out, uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

}  // namespace

std::string RecordLine(uint8_t type, uint16_t offset, std::span<const uint8_t> data) {
    std::string line = ":";
    // Reserves room for the colon, ten digits for count, offset, type and checksum, and two digits
    // per data byte.
    line.reserve(11 + 2 * data.size());
    const uint8_t header[] = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(offset >> 8),
                              static_cast<uint8_t>(offset), type};
    // The checksum is the two's complement of the byte sum, so all bytes of the line add to zero
    // mod 256. Example: an extended linear record for 0x0800 sums 02+00+00+04+08+00 = 0x0E, which
    // gives 0xF2 and ":020000040800F2".
    uint8_t sum = 0;
    for (const uint8_t byte : header) {
        AppendByte(line, byte);
        sum = static_cast<uint8_t>(sum + byte);
    }
    for (const uint8_t byte : data) {
        AppendByte(line, byte);
        sum = static_cast<uint8_t>(sum + byte);
    }
    AppendByte(line, static_cast<uint8_t>(-sum));
    return line;
}

// A linear congruential sequence started from seed that takes bits 16 to 23 of each state, so the
// same count and seed always give the same bytes.
std::vector<uint8_t> Pattern(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed;
    for (auto& byte : bytes) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

HexText& HexText::Record(uint8_t type, uint16_t offset, std::span<const uint8_t> data) {
    lines_.push_back(RecordLine(type, offset, data));
    return *this;
}

HexText& HexText::ExtendedLinear(uint16_t upper) {
    const uint8_t data[] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
    return Record(4, 0, data);
}

HexText& HexText::Raw(std::string_view line) {
    lines_.emplace_back(line);
    return *this;
}

HexText& HexText::Image(uint32_t address, std::span<const uint8_t> data, size_t perRecord) {
    size_t done = 0;
    bool first = true;
    while (done < data.size()) {
        const uint32_t at = address + static_cast<uint32_t>(done);
        // Example: address 0x0800FFF8 with 16-byte records gives room 8, so the first record
        // carries 8 bytes. The next record then starts at 0x08010000 and is preceded by an address
        // record with upper 0x0801.
        if (first || (at & 0xFFFFU) == 0) {
            ExtendedLinear(static_cast<uint16_t>(at >> 16));
            first = false;
        }
        // Records never cross a 64 KiB boundary.
        const size_t room = 0x10000U - (at & 0xFFFFU);
        const size_t count = std::min({perRecord, data.size() - done, room});
        Data(static_cast<uint16_t>(at), data.subspan(done, count));
        done += count;
    }
    return *this;
}

// Every line, the last one included, is followed by lineEnd.
std::string HexText::Text(std::string_view lineEnd) const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += lineEnd;
    }
    return text;
}

}  // namespace firmware::test
