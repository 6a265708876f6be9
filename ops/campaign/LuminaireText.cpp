/*
 * Checks a UTF-8 text in three steps, returning the reason at the first failure: control
 * characters, conversion to the luminaire's code page, then the converted length.
 */
#include "ops/campaign/LuminaireText.h"

#include <cstdint>

#include "platform/CodePage.h"

namespace ops {

std::optional<std::string> LuminaireText::Check(std::string_view utf8, size_t maxBytes) {
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<uint8_t>(utf8[i]);
        // C1 controls (U+0080..U+009F) are written C2 80..C2 9F.
        const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                        static_cast<uint8_t>(utf8[i + 1]) >= 0x80 &&
                        static_cast<uint8_t>(utf8[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            return "holds a line break or control character, which a luminaire can't store";
        }
    }
    const auto bytes = platform::CodePage::FromUtf8(utf8);
    if (!bytes) {
        return "has a character the luminaire's code page (" + platform::CodePage::Name() +
               ") lacks";
    }
    // The limit applies to the code-page bytes, one per character, not to the UTF-8 bytes, where a
    // non-ASCII character takes two or more.
    if (bytes->size() > maxBytes) {
        return "is " + std::to_string(bytes->size()) + " characters long; the luminaire holds " +
               std::to_string(maxBytes);
    }
    return std::nullopt;
}

}  // namespace ops
