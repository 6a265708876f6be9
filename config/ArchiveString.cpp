/*
 * Reads and writes the length-prefixed archive string. Write always emits the 16-bit-character
 * form, while Read accepts that and the 8-bit form and turns either into UTF-8.
 */
#include "config/ArchiveString.h"

#include <cstdint>

#include "config/Utf16.h"
#include "platform/CodePage.h"

namespace config {

namespace {

constexpr uint8_t kLongLength = 0xFF;
constexpr uint16_t kWideMarker = 0xFFFE;
constexpr uint16_t kHugeLength = 0xFFFF;

// Bytes of the 8-bit code page, with U+FFFD for a byte it leaves undefined,
// so one odd character does not cost the whole library.
std::string EightBitToUtf8(std::span<const uint8_t> bytes) {
    if (auto whole = platform::CodePage::ToUtf8(bytes)) {
        return *whole;
    }
    std::string out;
    for (const uint8_t b : bytes) {
        // The per-byte pass runs only when the whole buffer fails to convert, so valid text costs
        // one conversion.
        const auto one = platform::CodePage::ToUtf8(std::span<const uint8_t>(&b, 1));
        out += one ? *one : "\xEF\xBF\xBD";
    }
    return out;
}

}  // namespace

void ArchiveString::Write(platform::ByteWriter& out, std::string_view utf8) {
    const std::u16string text = Utf16::FromUtf8(utf8);
    out.U8(kLongLength).U16(kWideMarker);
    // The length counts UTF-16 units, so a character outside the BMP counts two; 300 units is FF
    // then 16-bit 300, and from 0xFFFE up the 32-bit form is used, as 0xFFFF is its escape.
    const size_t n = text.size();
    if (n < kLongLength) {
        out.U8(static_cast<uint8_t>(n));
    } else if (n < kWideMarker) {
        out.U8(kLongLength).U16(static_cast<uint16_t>(n));
    } else {
        out.U8(kLongLength).U16(kHugeLength).U32(static_cast<uint32_t>(n));
    }
    for (const char16_t c : text) {
        out.U16(static_cast<uint16_t>(c));
    }
}

bool ArchiveString::Read(platform::ByteReader& in, std::string& utf8) {
    bool wide = false;
    // Without the FE marker, the 16-bit word after FF is itself the length of an 8-bit string;
    // 0xFFFF in either form escapes to a 32-bit length.
    uint64_t length = in.U8();
    if (length == kLongLength) {
        uint16_t word = in.U16();
        if (word == kWideMarker) {
            wide = true;
            length = in.U8();
            if (length == kLongLength) {
                word = in.U16();
                length = word;
            }
        } else {
            length = word;
        }
        if (length == kHugeLength) {
            length = in.U32();
        }
    }
    // Held in uint64_t, so length * 2 cannot overflow even for a 32-bit length.
    const uint64_t bytes = wide ? length * 2 : length;
    if (!in.Ok() || bytes > in.Remaining()) {
        return false;
    }
    const auto data = in.Bytes(static_cast<size_t>(bytes));
    if (wide) {
        std::u16string text(static_cast<size_t>(length), u'\0');
        for (size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        }
        utf8 = Utf16::ToUtf8(text);
    } else {
        utf8 = EightBitToUtf8(data);
    }
    return true;
}

}  // namespace config
