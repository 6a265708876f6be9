#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// Every key of the settings file, section "Options".
enum class SettingKey : uint8_t {
    BlinkOn,
    BlinkOff,
    BlinkTimes,
    SelectionBlinkOn,
    SelectionBlinkOff,
    SelectionBlinkTimes,
    SelectionPulseTime,
    SelectionPulseMax,
    SelectionPulseMin,
    ScanTimeout,
    ScanFast,
    ConnectTimeout,
};

enum class SettingWidth : uint8_t { U8, U16, Flag8, SecondsToMs };

struct SettingDef {
    SettingKey id;
    std::string_view name;
    int32_t defaultValue;
    SettingWidth width;
};

inline constexpr std::array<SettingDef, 12> kSettingDefs{{
    {SettingKey::BlinkOn, "Blink on [0.1 sec.]", 5, SettingWidth::U8},
    {SettingKey::BlinkOff, "Blink off [0.1 sec.]", 3, SettingWidth::U8},
    {SettingKey::BlinkTimes, "Blink times", 3, SettingWidth::U8},
    {SettingKey::SelectionBlinkOn, "Selection blink on [0.1 sec.]", 5, SettingWidth::U8},
    {SettingKey::SelectionBlinkOff, "Selection blink off [0.1 sec.]", 3, SettingWidth::U8},
    {SettingKey::SelectionBlinkTimes, "Selection blink times", 3, SettingWidth::U8},
    {SettingKey::SelectionPulseTime, "Selection pulse time [0.1 sec.]", 30, SettingWidth::U16},
    {SettingKey::SelectionPulseMax, "Selection pulse max [0.1 %]", 1000, SettingWidth::U16},
    {SettingKey::SelectionPulseMin, "Selection pulse min [0.1 %]", 500, SettingWidth::U16},
    {SettingKey::ScanTimeout, "Scan timeout [sec.]", 15, SettingWidth::U8},
    {SettingKey::ScanFast, "Scan fast", 0, SettingWidth::Flag8},
    {SettingKey::ConnectTimeout, "Connect timeout [sec.]", 15, SettingWidth::SecondsToMs},
}};

// The program's settings file, Tarvek5.ini in the data folder (see
// DataFolder; the working directory unless the program chose another) at the
// moment of reading. Each owner reads its keys once, when it is created:
//
//   uint8_t on = Settings::U8(SettingKey::BlinkOn);
class Settings {
public:
    static constexpr std::string_view kFileName = "Tarvek5.ini";
    static constexpr std::string_view kSection = "Options";

    // The raw integer, or the key's default when missing.
    static int32_t ReadRaw(SettingKey key);
    // The general read operation: any section and key of the settings file.
    static int32_t ReadInteger(std::string_view section, std::string_view key,
                               int32_t defaultValue);

    // Typed accessors; each truncates to the key's stored width.
    static uint8_t U8(SettingKey key) { return static_cast<uint8_t>(ReadRaw(key)); }
    static uint16_t U16(SettingKey key) { return static_cast<uint16_t>(ReadRaw(key)); }
    static bool Flag(SettingKey key) { return static_cast<uint8_t>(ReadRaw(key)) != 0; }
    // "Connect timeout [sec.]": below 1 counts as 1, stored in milliseconds.
    static int32_t ConnectTimeoutMs();

    static const SettingDef& Def(SettingKey key);
    static std::string Path();
};

}  // namespace app
