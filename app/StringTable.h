#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct StringEntry {
    uint32_t id;
    std::string_view text;
};

// Every text the user sees, by numeric id (57344 and up). Texts are UTF-8.
//
//   std::string caption = StringTable::Load(ids::kAppTitle);
class StringTable {
public:
    // The text, or "[Id=%u]" with the id for an id without a string.
    static std::string Load(uint32_t id);
    static std::optional<std::string_view> Find(uint32_t id);
    static std::span<const StringEntry> All();
};

}  // namespace app
