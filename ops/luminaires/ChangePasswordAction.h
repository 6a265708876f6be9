#pragma once

#include "ops/luminaires/ActionContext.h"
#include "ops/ports/DialogInputs.h"

namespace ops {

// "Change password" (menu): the dialog's old and new password, `W` on every
// selected luminaire, then one summary.
class ChangePasswordAction {
public:
    static constexpr Gate kGate = GateOf(GatedAction::ChangePassword);

    static ActionResult Run(ActionContext& action);
    static ActionResult Apply(ActionContext& action, const ChangePasswordInput& input);
};

}  // namespace ops
