/*
 * Settings maps each SettingKey to its row in kSettingDefs and reads that key from the settings
 * file in the current data folder on every call. ReadRaw goes through ReadInteger to
 * IniFile::ReadInt, passing the row's name and default.
 */
#include "app/Settings.h"

#include "app/DataFolder.h"
#include "app/IniFile.h"

namespace app {

namespace {
// Fails the build unless row i of the table has id i, so the enum and the table must be reordered
// together.
constexpr bool DefsInKeyOrder() {
    for (size_t i = 0; i < kSettingDefs.size(); ++i) {
        if (static_cast<size_t>(kSettingDefs[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(DefsInKeyOrder(), "Def() indexes the table by key");
}  // namespace

const SettingDef& Settings::Def(SettingKey key) {
    return kSettingDefs[static_cast<size_t>(key)];
}

std::string Settings::Path() {
    // The path is resolved on each call, so reads made after DataFolder::Prepare see the folder it
    // chose.
    return DataFolder::File(kFileName).string();
}

int32_t Settings::ReadInteger(std::string_view section, std::string_view key,
                              int32_t defaultValue) {
    return IniFile::ReadInt(Path(), section, key, defaultValue);
}

int32_t Settings::ReadRaw(SettingKey key) {
    const auto& def = Def(key);
    return ReadInteger(kSection, def.name, def.defaultValue);
}

int32_t Settings::ConnectTimeoutMs() {
    const int32_t seconds = ReadRaw(SettingKey::ConnectTimeout);
    // With the default of 15 s the result is 15000 ms. Zero or negative values give 1000 ms, and
    // 2000001 s or more gives 2000000000 ms.
    if (seconds < 1) {
        return 1000;
    }
    // Cap so the product stays in range; nobody waits 24 days for a connect.
    return seconds > 2'000'000 ? 2'000'000'000 : seconds * 1000;
}

}  // namespace app
