#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace firmware {

// The name and version a program reports of itself (the application or the
// bootloader), or that the bootloader reports of the application it holds.
//
//   FirmwareIdentity id = FirmwareIdentity::FromFields(bytes);  // "Z4EV", "2.05.01"
struct FirmwareIdentity {
    std::string name;     // up to 4 characters; empty when not convertible
    std::string version;  // "%d.%02d.%02d"
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t patch = 0;

    // From 7 bytes: 4 name bytes in the 8-bit code page, major, minor, patch.
    // The caller checks that 7 bytes are there.
    static FirmwareIdentity FromFields(std::span<const uint8_t, 7> fields);
    static std::string FormatVersion(uint8_t major, uint8_t minor, uint8_t patch);

    bool operator==(const FirmwareIdentity&) const = default;
};

}  // namespace firmware
