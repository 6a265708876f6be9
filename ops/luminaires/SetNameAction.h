#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ops/luminaires/ActionContext.h"
#include "ops/ports/DialogInputs.h"

namespace ops {

// "Set name": with one luminaire selected the dialog starts from its
// description (`t`) and name (`o`); OK writes the name (`O`, with the
// attribute byte the luminaire keeps with it) and, after a clean `O`, the
// description (`T`) to every selected luminaire, then one summary.
class SetNameAction {
public:
    static constexpr Gate kGate = GateOf(GatedAction::SetName);

    // What the walk writes: the name, and the description unless it is to
    // stay as the luminaire has it (then `T` is not sent at all).
    struct Change {
        std::string name;
        std::optional<std::string> description;
    };

    static ActionResult Run(ActionContext& action);
    // The walk and the summary. Each luminaire meets the dialog's rules
    // again (texts its fields can carry, compatibility level 4) before
    // anything is sent to it. `attribute` is the byte read with the single
    // luminaire's name; without it each luminaire's own byte is read
    // (silently) before its `O`, so that no luminaire's byte is overwritten
    // with a guess.
    static ActionResult Apply(ActionContext& action, const Change& change,
                              std::optional<uint8_t> attribute = std::nullopt);
    static ActionResult Apply(ActionContext& action, const NameInput& input,
                              std::optional<uint8_t> attribute = std::nullopt) {
        return Apply(action, Change{input.name, input.description}, attribute);
    }
};

}  // namespace ops
