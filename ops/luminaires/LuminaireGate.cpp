/*
 * Checks one luminaire's firmware level against a gate: an error box below errorBelow with false,
 * an optional warning box below warningBelow with true.
 */
#include "ops/luminaires/LuminaireGate.h"

#include <array>

#include "app/StringIds.h"
#include "ops/luminaires/Compatibility.h"

namespace ops {

bool LuminaireGate::Pass(const lnk::LuminaireRegistry& registry, int index, Gate gate,
                         const Ports& ports, Warn warn) {
    return Pass(registry, index, gate, ports.boxes, ports.list.Owner(), warn);
}

bool LuminaireGate::Pass(const lnk::LuminaireRegistry& registry, int index, Gate gate,
                         app::MessageBoxService& boxes, app::OwnerWindow owner, Warn warn) {
    // A one-element selection makes the level this luminaire's own, under the same rule
    // Compatibility uses for a whole selection.
    const std::array<int, 1> one{index};
    const int level = Compatibility::OfSelection(registry, one);
    if (level < gate.errorBelow) {
        boxes.ShowId(owner, app::ids::kVersionIncompatible, app::MessageIcon::Error);
        return false;
    }
    // The warning never stops the call, and callers can suppress it with Warn::No.
    if (level < gate.warningBelow && warn == Warn::Yes) {
        boxes.ShowId(owner, app::ids::kVersionWarning, app::MessageIcon::Warning);
    }
    return true;
}

}  // namespace ops
