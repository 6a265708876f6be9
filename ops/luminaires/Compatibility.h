#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// How far a luminaire's firmware understands the tool's commands, 0..4:
// "BOOT" 1, "Z4EV" minor 7 4, minor 6 3, other minors 2, any other kind 0.
// Actions refuse or warn below their thresholds (SelectionGate).
//
//   int level = Compatibility::OfSelection(registry, selection);
class Compatibility {
public:
    static constexpr int kFull = 4;

    static int Of(std::string_view firmwareKind, uint8_t versionMinor);
    // The lowest level among the luminaires at these registry indices; 4
    // for none. A bad index counts as 0.
    static int OfSelection(const lnk::LuminaireRegistry& registry, std::span<const int> selection);
};

}  // namespace ops
