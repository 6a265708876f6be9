/*
 * Looks up a key's value in INI text and turns it into a 32-bit integer. ReadText loads the whole
 * file and hands it to FindValue. FindValue walks it line by line, tracking whether the last
 * section header matched. ReadInt gives the default for a missing or empty value and otherwise
 * passes the text to ParseLeadingInt.
 */
#include "app/IniFile.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace app {

namespace {

std::string_view Trim(std::string_view s) {
    // The casts to unsigned char keep isspace and tolower defined for bytes above 127.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> IniFile::FindValue(std::string_view contents, std::string_view section,
                                              std::string_view key) {
    // A UTF-8 byte order mark would otherwise hide the first section header.
    if (contents.starts_with("\xEF\xBB\xBF")) {
        contents.remove_prefix(3);
    }
    bool inSection = false;
    while (!contents.empty()) {
        // Both CR and LF end a line; a CRLF pair leaves an empty line, which the empty check
        // skips.
        const size_t eol = contents.find_first_of("\r\n");
        std::string_view line = Trim(contents.substr(0, eol));
        // A last line without a line break takes the rest of the contents, which ends the loop.
        contents.remove_prefix(eol == std::string_view::npos ? contents.size() : eol + 1);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // "[Options]" has close 8, giving substr(1, 7) = "Options". A header without ']' takes
            // the rest of the line as its name.
            const auto name =
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1);
            // Every header resets inSection, so a later section with the same name is searched
            // too, and the first matching key in the file wins.
            inSection = EqualNoCase(Trim(name), section);
            continue;
        }
        if (!inSection) {
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        if (EqualNoCase(Trim(line.substr(0, eq)), key)) {
            return std::string(Trim(line.substr(eq + 1)));
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::ReadText(const std::string& path, std::string_view section,
                                             std::string_view key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string contents((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return FindValue(contents, section, key);
}

int32_t IniFile::ParseLeadingInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // "4294967296" wraps to 0. For "-5", 0u - 5 is 4294967291, which becomes -5 as int32_t.
    uint32_t value = 0;  // wraps like a 32-bit register on overflow
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t IniFile::ReadInt(const std::string& path, std::string_view section, std::string_view key,
                         int32_t defaultValue) {
    const auto text = ReadText(path, section, key);
    // An empty value gives the default, whereas text without digits, such as "abc", gives 0.
    if (!text || text->empty()) {
        return defaultValue;
    }
    return ParseLeadingInt(*text);
}

}  // namespace app
