#pragma once

#include <string>
#include <string_view>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace config {

// The length-prefixed string of the library and export files.
//
// Written: FF FE FF (16-bit characters follow), the length in characters
// (one byte below 255; FF + 16-bit below 0xFFFE; FF FFFF + 32-bit), then
// UTF-16LE. "ab" is FF FE FF 02 61 00 62 00.
// Read: also 8-bit-character strings (a length without the FF FE marker),
// converted from the system code page.
class ArchiveString {
public:
    static void Write(platform::ByteWriter& out, std::string_view utf8);
    // False on a short or damaged string; a length is checked against the
    // bytes left before anything is allocated.
    [[nodiscard]] static bool Read(platform::ByteReader& in, std::string& utf8);
};

}  // namespace config
