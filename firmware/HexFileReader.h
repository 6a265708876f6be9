#pragma once

#include <filesystem>
#include <string_view>

#include "firmware/HexReadResult.h"

namespace firmware {

// Reads an Intel HEX firmware file into blocks of at most 224 bytes, in file
// order. No user interface: a refused file comes back with its reason, and
// ShowHexReadFailure (FirmwareMessages.h) tells the user.
//
//   HexReadResult hex = ReadHexFile(path);
//   if (!hex.Ok()) { ShowHexReadFailure(boxes, owner, hex); return; }
[[nodiscard]] HexReadResult ReadHexFile(const std::filesystem::path& path);

// The same for file contents already in memory.
[[nodiscard]] HexReadResult ReadHexText(std::string_view text);

}  // namespace firmware
