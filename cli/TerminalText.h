#pragma once

#include <string>
#include <string_view>

namespace cli {

// Text from the air or from files made safe to print for people: a byte
// that is not UTF-8 becomes U+FFFD, and a control character (C0, DEL, C1;
// an escape sequence would move the cursor or retitle the terminal) becomes
// '?'. Line breaks are control characters too: a result is one line.
//
//   out << TerminalText::Clean(lum.Name());
class TerminalText {
public:
    static std::string Clean(std::string_view text);
    // Only invalid UTF-8 replaced by U+FFFD; control characters kept (JSON
    // escapes them itself).
    static std::string ValidUtf8(std::string_view text);
};

}  // namespace cli
