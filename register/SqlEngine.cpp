/*
 * Validates every text parameter before a statement reaches the engine, so each engine's
 * RunChecked receives only well-formed UTF-8 without NUL. Any other text raises a RegisterError
 * and the statement is never run.
 */
#include "register/SqlEngine.h"

namespace reg {

// Steps one encoded character at a time. An ASCII byte advances one; a lead byte sets how many
// continuation bytes follow and the smallest code point that length may encode. Example: C0 80
// decodes to 0, below the minimum 0x80, so this overlong form of NUL is refused.
bool IsStorableText(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c == 0) {
            return false;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t code = 0;
        uint32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // The lead byte needs `extra` bytes after it. If only `extra` bytes remain counting the
        // lead, the sequence is cut off.
        if (text.size() - i <= extra) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, values past the Unicode range (such as lead bytes F5–F7) and
        // UTF-16 surrogates.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::vector<SqlRow> SqlEngine::Run(std::string_view sql, std::span<const SqlValue> params) {
    for (const auto& value : params) {
        if (const auto* text = std::get_if<std::string>(&value); text && !IsStorableText(*text)) {
            throw RegisterError("Site register " + Where() +
                                ": a text to record is not valid UTF-8 or holds a NUL character; "
                                "nothing was recorded.");
        }
    }
    return RunChecked(sql, params);
}

}  // namespace reg
