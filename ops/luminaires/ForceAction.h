#pragma once

#include "ops/luminaires/ActionContext.h"

namespace ops {

// "100% on" / "100% off": `Y` with mode 0 or 2 on every selected luminaire
// and, where it took, the status `e`, so the row and the availability of
// the two buttons follow the new access state. Failures end with one
// information box; success shows nothing.
class ForceAction {
public:
    enum class Mode : uint8_t { On, Off };

    static ActionResult Run(ActionContext& action, Mode mode);
};

}  // namespace ops
