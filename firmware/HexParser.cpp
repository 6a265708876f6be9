/*
 * Parses Intel HEX text one line at a time. Feed splits the text on '\n' and hands each line to
 * Line, which checks its shape, hex digits, length and checksum before passing the decoded bytes
 * to Record. Record dispatches on the record type. Data grows the open block while addresses stay
 * contiguous and the block has room, and otherwise starts a new one. The first fault is stored in
 * result_ and stops all further work. Finish adds the end-of-file and no-data checks and drops the
 * blocks when anything failed.
 */
#include "firmware/HexParser.h"

#include <array>
#include <cstring>
#include <new>

namespace firmware {

namespace {

// ':' + byte count, 2 address bytes, type, up to 255 data bytes, checksum; two characters a byte.
constexpr size_t kMinLineLength = 11;
// ':' plus 2 * (4 header bytes + 255 data bytes + 1 checksum) gives 521 characters.
constexpr size_t kMaxLineLength = 2 * 255 + 11;
// (521 - 1) / 2 = 260 decoded bytes, enough for a full line including its checksum.
constexpr size_t kMaxRecordBytes = (kMaxLineLength - 1) / 2;
constexpr size_t kHeaderBytes = 4;  // count, address high, address low, type

enum RecordType : uint8_t {
    kData = 0,
    kEndOfFile = 1,
    kExtendedLinearAddress = 4,
    kStartLinearAddress = 5,
};

constexpr uint8_t kNotHex = 0x10;

// Fills all 256 entries, so any unsigned char can index the table. Characters that are not hex
// digits map to kNotHex.
constexpr std::array<uint8_t, 256> MakeHexTable() {
    std::array<uint8_t, 256> table{};
    for (auto& value : table) {
        value = kNotHex;
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = static_cast<uint8_t>(c - '0');
    }
    for (int c = 'A'; c <= 'F'; ++c) {
        table[c] = static_cast<uint8_t>(c - 'A' + 10);
        table[c - 'A' + 'a'] = static_cast<uint8_t>(c - 'A' + 10);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kHexValue = MakeHexTable();

}  // namespace

// The return value is where the unconsumed rest begins. For ":00000001FF\n:10" with last false, it
// returns 12 and the caller keeps ":10" for the next piece.
size_t HexParser::Feed(std::string_view text, bool last) {
    size_t pos = 0;
    while (!Failed() && pos < text.size()) {
        const void* newline = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (newline == nullptr) {
            break;
        }
        const size_t end = static_cast<size_t>(static_cast<const char*>(newline) - text.data());
        Line(text.substr(pos, end - pos));
        pos = end + 1;
    }
    if (last && !Failed() && pos < text.size()) {
        Line(text.substr(pos));
        pos = text.size();
    }
    return pos;
}

void HexParser::Line(std::string_view line) {
    // The count goes up before blank lines are skipped, so reported line numbers match the file
    // even with blank lines in it.
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.empty()) {
        return;
    }
    if (endSeen_) {
        return Fail(HexReadError::LineAfterEnd);
    }
    // ':' plus two characters per byte always gives an odd length; 11 is ':' plus count, two
    // address bytes, type and checksum.
    if (line.size() < kMinLineLength || line.size() > kMaxLineLength || line.size() % 2 == 0 ||
        line.front() != ':') {
        return Fail(HexReadError::BadLineShape);
    }

    std::array<uint8_t, kMaxRecordBytes> bytes;
    // The count includes the checksum byte: ":00000001FF" has 11 characters and decodes to 5
    // bytes.
    const size_t count = (line.size() - 1) / 2;
    const auto* digits = reinterpret_cast<const unsigned char*>(line.data() + 1);
    uint8_t invalid = 0;
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t high = kHexValue[digits[2 * i]];
        const uint8_t low = kHexValue[digits[2 * i + 1]];
        // Bad characters are only collected here and checked once after the loop; the garbage
        // bytes they decode to are never used.
        invalid |= high | low;
        bytes[i] = static_cast<uint8_t>((high << 4) | low);
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    if ((invalid & kNotHex) != 0) {
        return Fail(HexReadError::BadHexDigit);
    }
    // A byte count of 0x10 (16) needs 2 * 16 + 11 = 43 characters. This check also keeps the
    // subspan in Record inside the decoded bytes.
    if (line.size() != 2 * size_t{bytes[0]} + kMinLineLength) {
        return Fail(HexReadError::LengthMismatch);
    }
    // The checksum is the two's complement of the sum before it, so all bytes add up to 0.
    if (sum != 0) {
        return Fail(HexReadError::BadChecksum);
    }
    // count - 1 drops the checksum, which is only needed for the sum above.
    Record(std::span<const uint8_t>(bytes.data(), count - 1));
}

void HexParser::Record(std::span<const uint8_t> record) {
    const uint8_t byteCount = record[0];
    const uint32_t offset = (uint32_t{record[1]} << 8) | record[2];
    const uint8_t type = record[3];
    const auto data = record.subspan(kHeaderBytes, byteCount);

    // Unknown types are refused first, so such a record is reported as unsupported rather than as
    // too long.
    switch (type) {
        case kData:
        case kEndOfFile:
        case kExtendedLinearAddress:
        case kStartLinearAddress:
            break;
        default:
            return Fail(HexReadError::UnsupportedRecordType);
    }
    if (byteCount > CFirmwareRecord::kMaxLength) {
        return Fail(HexReadError::RecordTooLong);
    }

    switch (type) {
        case kData:
            return Data(offset, data);
        case kEndOfFile:
            endSeen_ = true;
            // Closing here keeps the last block from taking data from anything after the end
            // record.
            return CloseBlock();
        case kExtendedLinearAddress:
            if (data.size() != 2) {
                return Fail(HexReadError::BadAddressRecord);
            }
            // Data bytes 08 00 give a base of 0x08000000. The open block is closed, so data after
            // a new base always starts a new block.
            base_ = ((uint32_t{data[0]} << 8) | data[1]) << 16;
            return CloseBlock();
        default:  // start linear address: the bootloader knows where to start
            return;
    }
}

void HexParser::Data(uint32_t offset, std::span<const uint8_t> data) {
    // An empty record neither opens, closes nor extends a block: an empty
    // block would be sent as a write of nothing.
    if (data.empty()) {
        return;
    }
    // The sum is done in 64 bits so that it cannot wrap. With base 0xFFFF0000, offset 0xFFF0 and
    // 16 bytes, the end is exactly 2^32 and allowed; 17 bytes fail.
    const uint64_t address = uint64_t{base_} + offset;
    if (address + data.size() > uint64_t{1} << 32) {
        return Fail(HexReadError::AddressOverflow);
    }
    if (blockOpen_) {
        CFirmwareRecord& open = result_.blocks.back();
        // If the data does not follow on directly, or Append refuses it, the open block is closed
        // and a new block starts at this address.
        if (open.EndAddress() == address && open.Append(data)) {
            return;
        }
        CloseBlock();
    }
    try {
        result_.blocks.emplace_back(static_cast<uint32_t>(address));
    } catch (const std::bad_alloc&) {
        return Fail(HexReadError::OutOfMemory);
    }
    blockOpen_ = true;
    (void)result_.blocks.back().Append(data);  // at most 224 bytes, checked above
}

void HexParser::CloseBlock() {
    if (blockOpen_) {
        result_.blocks.back().Close();
        blockOpen_ = false;
    }
}

void HexParser::Fail(HexReadError error) {
    result_.error = error;
    // A read failure is tied to no line, so its line is 0.
    result_.line = error == HexReadError::CannotRead ? 0 : lineNumber_;
}

// Checks for a missing end record or missing data only when no earlier fault was recorded, so the
// first fault always wins. Their line is 0. Any failure empties the blocks, so a caller never sees
// a partial image.
HexReadResult HexParser::Finish() && {
    if (!Failed()) {
        if (!endSeen_) {
            Fail(HexReadError::NoEndRecord);
            result_.line = 0;
        } else if (result_.blocks.empty()) {
            Fail(HexReadError::NoData);
            result_.line = 0;
        }
    }
    if (Failed()) {
        result_.blocks = {};
    }
    return std::move(result_);
}

}  // namespace firmware
