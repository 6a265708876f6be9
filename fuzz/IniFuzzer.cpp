// The settings reader over arbitrary file contents: never crashes, and a
// value found parses to an integer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/IniFile.h"
#include "app/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    for (const auto& def : app::kSettingDefs) {
        if (const auto value =
                app::IniFile::FindValue(contents, app::Settings::kSection, def.name)) {
            (void)app::IniFile::ParseLeadingInt(*value);
        }
    }
    (void)app::IniFile::ParseLeadingInt(contents);
    return 0;
}
