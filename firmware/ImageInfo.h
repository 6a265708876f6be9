#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "firmware/CFirmwareRecord.h"
#include "firmware/Crc16.h"

namespace firmware {

// What a read image says about itself: its size and CRC as the bootloader
// will check them, and the name, version and validity marker that the
// application keeps at fixed flash addresses.
struct ImageInfo {
    uint32_t totalLength = 0;
    uint16_t crc = Crc16::kInitial;
    std::string name;     // up to 4 characters; empty when not found or not convertible
    std::string version;  // "1.02.03"; empty when not found
    bool valid = false;   // the marker "QWXP" was found

    // The message that refuses the image, if it may not be used.
    [[nodiscard]] std::optional<uint32_t> RefusalMessageId() const;
};

// Flash addresses of the fields the application keeps in its image.
inline constexpr uint32_t kImageNameAddress = 0x08002A00;
inline constexpr uint32_t kImageVersionAddress = 0x08002A04;
inline constexpr uint32_t kImageMarkerAddress = 0x08002A08;

// Inspects blocks in list order. A field that runs past the end of its block
// continues in the next block when that block starts right there; bytes
// found in no block read as zero.
//
//   ImageInfo info = InspectImage(hex.blocks);
//   if (!info.valid) ...
[[nodiscard]] ImageInfo InspectImage(std::span<const CFirmwareRecord> blocks);

}  // namespace firmware
