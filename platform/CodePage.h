#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Strict conversion between the program's UTF-8 text and the 8-bit code page
// luminaires and files use (Windows-1252 unless changed). A character with no
// exact equivalent fails the whole conversion: no best fit, no '?'.
class CodePage {
public:
    // UTF-8 -> 8-bit bytes; empty optional when a character has no equivalent
    // or the input is not valid UTF-8.
    static std::optional<std::string> FromUtf8(std::string_view utf8);
    // 8-bit bytes -> UTF-8; empty optional on a byte the code page leaves undefined.
    static std::optional<std::string> ToUtf8(std::string_view bytes);
    static std::optional<std::string> ToUtf8(std::span<const uint8_t> bytes);

    // A fixed-length field: converted up to its first zero byte; a field that
    // cannot be converted gives an empty text.
    static std::string FieldToUtf8(std::span<const uint8_t> field);

    static std::string Name();
    // For tests and other locales; an iconv code set name such as "CP1250".
    static void SetName(std::string name);
};

}  // namespace platform
