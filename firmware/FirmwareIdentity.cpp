/*
 * Builds an identity from seven raw bytes: the name is converted through the code page, and the
 * version text is formatted from the three numbers.
 */
#include "firmware/FirmwareIdentity.h"

#include <array>
#include <cstdio>

#include "platform/CodePage.h"

namespace firmware {

FirmwareIdentity FirmwareIdentity::FromFields(std::span<const uint8_t, 7> fields) {
    FirmwareIdentity id;
    id.name = platform::CodePage::FieldToUtf8(fields.first<4>());
    id.major = fields[4];
    id.minor = fields[5];
    id.patch = fields[6];
    id.version = FormatVersion(id.major, id.minor, id.patch);
    return id;
}

std::string FirmwareIdentity::FormatVersion(uint8_t major, uint8_t minor, uint8_t patch) {
    std::array<char, 16> text{};
    // The bytes are promoted to int for %d. The longest result, "255.255.255", is 11 characters
    // plus the terminator, which fits in 16. For example, 2, 5, 1 gives "2.05.01".
    std::snprintf(text.data(), text.size(), "%d.%02d.%02d", major, minor, patch);
    return text.data();
}

}  // namespace firmware
