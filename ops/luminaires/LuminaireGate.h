#pragma once

#include "app/MessageBoxService.h"
#include "ops/luminaires/GateTable.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// The gate as the step that works on one luminaire applies it, so that no
// caller can reach a luminaire its firmware does not allow: below
// gate.errorBelow "Error - version incompatibility." and false; below
// gate.warningBelow the warning (when `warn`) and true. A bad index is
// level 0.
//
//   if (!LuminaireGate::Pass(registry, index, GateOf(GatedAction::Addressing), ports)) return;
class LuminaireGate {
public:
    enum class Warn : bool { No, Yes };

    [[nodiscard]] static bool Pass(const lnk::LuminaireRegistry& registry, int index, Gate gate,
                                   const Ports& ports, Warn warn = Warn::Yes);
    [[nodiscard]] static bool Pass(const lnk::LuminaireRegistry& registry, int index, Gate gate,
                                   app::MessageBoxService& boxes, app::OwnerWindow owner,
                                   Warn warn = Warn::Yes);
};

}  // namespace ops
