#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "firmware/CFirmwareRecord.h"

namespace firmware {

// Why a HEX file was refused. Every reason but OutOfMemory is a fault of the file.
enum class HexReadError : uint8_t {
    None,
    CannotRead,             // the file could not be opened or read
    LineAfterEnd,           // a non-empty line after the end-of-file record
    BadLineShape,           // too short or long, even length, or no leading ':'
    BadHexDigit,            // a character pair that is not a hexadecimal byte
    LengthMismatch,         // the line length disagrees with the byte count
    BadChecksum,            //
    UnsupportedRecordType,  // segment addresses (2, 3) and unknown types
    RecordTooLong,          // more data bytes than one block holds
    BadAddressRecord,       // an extended linear address record without exactly 2 bytes
    AddressOverflow,        // data running past the 32-bit address space
    NoEndRecord,            // the file ends without an end-of-file record
    NoData,                 // no data bytes at all
    OutOfMemory,            // a block could not be created
};

// What reading a HEX file gave: the blocks in file order, or the reason and
// the 1-based line at which the file was refused (0 when no line is to blame).
struct HexReadResult {
    HexReadError error = HexReadError::None;
    size_t line = 0;
    std::vector<CFirmwareRecord> blocks;

    [[nodiscard]] bool Ok() const { return error == HexReadError::None; }
    // The messages to show the user, in order; empty on success.
    std::vector<uint32_t> MessageIds() const;
};

}  // namespace firmware
