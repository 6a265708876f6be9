#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Reads integer keys from an INI file the way Windows profile functions do:
// section and key names match case-insensitively, the first match wins, and a
// value is the optionally signed decimal integer at its start.
class IniFile {
public:
    // The value text of [section] key, trimmed; empty optional when the file,
    // section or key is missing.
    static std::optional<std::string> ReadText(const std::string& path, std::string_view section,
                                               std::string_view key);
    // Missing file, section, key or an empty value gives the default; a value
    // without leading digits gives 0.
    static int32_t ReadInt(const std::string& path, std::string_view section, std::string_view key,
                           int32_t defaultValue);
    // The integer at the start of `text` ("  -12abc" -> -12, "abc" -> 0),
    // wrapped to 32 bits like the profile functions.
    static int32_t ParseLeadingInt(std::string_view text);
    // Same rule over already-loaded file contents (used by the fuzz target).
    static std::optional<std::string> FindValue(std::string_view contents, std::string_view section,
                                                std::string_view key);
};

}  // namespace app
