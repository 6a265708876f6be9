#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "config/ConfigLibrary.h"

namespace config {

// The byte layout of the library file:
//   magic 43 46 47 06, the count (16-bit, or FFFF + 32-bit), then one object
//   entry per record in library order. The first entry describes the class
//   (FF FF, schema 01 00, name length 10 00, "CLuminaireConfig") before its
//   payload; every later one is tagged 01 80 (known class number 1).
class LibraryFile {
public:
    static constexpr uint32_t kMagic = 0x06474643;

    static std::vector<uint8_t> Encode(const ConfigLibrary& library);
    // Reads a whole file's bytes. On failure `out` is left empty: a file that
    // cannot be read in full is not read at all.
    [[nodiscard]] static bool Decode(std::span<const uint8_t> bytes, ConfigLibrary& out);
};

}  // namespace config
