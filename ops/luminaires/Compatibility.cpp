/*
 * Rates a luminaire's firmware by scanning an ordered table of kind and minor version, and a
 * selection by the lowest rating among its luminaires.
 */
#include "ops/luminaires/Compatibility.h"

#include <algorithm>
#include <array>

#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace ops {

namespace {

// Marks a row that matches every minor version of its kind.
constexpr int kAnyMinor = -1;

struct LevelRow {
    std::string_view kind;
    int minor;
    int level;
};

// First match wins; a kind not listed is level 0.
constexpr std::array<LevelRow, 4> kLevels{{
    {"BOOT", kAnyMinor, 1},
    {"Z4EV", 7, 4},
    {"Z4EV", 6, 3},
    {"Z4EV", kAnyMinor, 2},
}};

}  // namespace

int Compatibility::Of(std::string_view firmwareKind, uint8_t versionMinor) {
    for (const LevelRow& row : kLevels) {
        // Example: Z4EV minor 6 skips the minor-7 row and returns 3; minor 5 passes both and falls
        // to the any-minor row, 2.
        if (row.kind == firmwareKind && (row.minor == kAnyMinor || row.minor == versionMinor)) {
            return row.level;
        }
    }
    return 0;
}

int Compatibility::OfSelection(const lnk::LuminaireRegistry& registry,
                               std::span<const int> selection) {
    int level = kFull;
    for (const int index : selection) {
        const lnk::CCommunicationLuminaire* lum = registry.At(index);
        const int own = lum != nullptr ? Of(lum->FirmwareKind(), lum->VersionMinor()) : 0;
        // The minimum means one weak luminaire sets the level for the whole selection.
        level = std::min(level, own);
    }
    return level;
}

}  // namespace ops
