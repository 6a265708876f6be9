#pragma once

#include "ops/luminaires/ActionContext.h"

namespace ops {

// "Blink luminaires": `N` with the registry's blink settings on every
// selected luminaire. A luminaire that wants a login gets its own message
// but doesn't count as an error; only failures earn the summary, and
// success shows nothing.
class BlinkAction {
public:
    static ActionResult Run(ActionContext& action);
};

}  // namespace ops
