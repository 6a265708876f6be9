#pragma once

#include "ops/luminaires/ActionContext.h"
#include "ops/ports/DialogInputs.h"

namespace ops {

// "Set date/time": the date dialog (which reads a single luminaire's clock
// while open), then `R` with the same date, time and daylight-saving choice
// to every selected luminaire, then one summary. The clock is not advanced
// between luminaires.
class SetDateTimeAction {
public:
    static constexpr Gate kGate = GateOf(GatedAction::SetDateTime);

    static ActionResult Run(ActionContext& action);
    static ActionResult Apply(ActionContext& action, const DateTimeInput& input);
};

}  // namespace ops
