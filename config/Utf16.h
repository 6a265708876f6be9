#pragma once

#include <string>
#include <string_view>

namespace config {

// Conversion between the program's UTF-8 text and the UTF-16 of stored
// names. Stored names are shown, never trusted: a malformed sequence on
// either side becomes U+FFFD instead of failing the whole file.
class Utf16 {
public:
    static std::u16string FromUtf8(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view utf16);
};

}  // namespace config
