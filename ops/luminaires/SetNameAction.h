#pragma once

#include <cstdint>
#include <optional>

#include "ops/luminaires/ActionContext.h"
#include "ops/ports/DialogInputs.h"

namespace ops {

// "Set name": with one luminaire selected the dialog starts from its
// description (`t`) and name (`o`); OK writes the name (`O`, with the
// attribute byte the luminaire keeps with it) and, after a clean `O`, the
// description (`T`) to every selected luminaire, then one summary.
class SetNameAction {
public:
    static constexpr Gate kGate{2, 4};

    static ActionResult Run(ActionContext& action);
    // The walk and the summary. `attribute` is the byte read with the
    // single luminaire's name; without it each luminaire's own byte is read
    // (silently) before its `O`, so that no luminaire's byte is overwritten
    // with a guess.
    static ActionResult Apply(ActionContext& action, const NameInput& input,
                              std::optional<uint8_t> attribute = std::nullopt);
};

}  // namespace ops
