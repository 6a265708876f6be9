#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "config/CLuminaireConfig.h"

namespace config {

// The byte layout of a single exported configuration (*.cfg): the magic
// 43 46 47 06 followed directly by one record payload.
class ExportFile {
public:
    static constexpr uint32_t kMagic = 0x06474643;

    static std::vector<uint8_t> Encode(const CLuminaireConfig& record);
    // False on a wrong magic or a short or damaged payload; `out` is then
    // unchanged. Bytes after the payload are ignored.
    [[nodiscard]] static bool Decode(std::span<const uint8_t> bytes, CLuminaireConfig& out);
};

}  // namespace config
