/*
 * Turns any bytes into printable UTF-8 in one pass. Walk asks Sequence for the well-formed
 * sequence at the front and copies it, or swaps a control character for '?'. On a malformed byte
 * it emits U+FFFD and resumes at the next byte. Clean and ValidUtf8 differ only in whether
 * controls are replaced.
 */
#include "cli/TerminalText.h"

#include <cstdint>

namespace cli {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text` and
// its code point; length 0 when it is not one.
size_t Sequence(std::string_view text, uint32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length = 0;
    uint32_t lowest = 0;
    // Leads C0, C1 and F5 and above are refused here; E0 and F0 overlongs are caught by `lowest`
    // below, e.g. E0 80 80 decodes to 0, under 0x800, and is refused.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) {
        return 0;
    }
    return length;
}

std::string Walk(std::string_view text, bool dropControls) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        uint32_t codePoint = 0;
        const size_t length = Sequence(text, codePoint);
        // Only one byte is skipped, so a cut-off sequence yields one U+FFFD per byte: E2 82 at the
        // end gives two.
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        // C1 controls are tested as code points (C2 80..C2 9F in UTF-8); a lone byte 0x80..0x9F
        // has already become U+FFFD.
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
        if (control && dropControls) {
            out += '?';
        } else {
            out += text.substr(0, length);
        }
        text.remove_prefix(length);
    }
    return out;
}

}  // namespace

std::string TerminalText::Clean(std::string_view text) {
    return Walk(text, true);
}

std::string TerminalText::ValidUtf8(std::string_view text) {
    return Walk(text, false);
}

}  // namespace cli
