#pragma once

#include <string>

#include "ops/luminaires/ActionContext.h"

namespace ops {

// "Login" on the selected luminaires: the login dialog's password, `L` on
// each luminaire and, where it was accepted, the status `e` (reporting), then
// one summary: "Login successful.", "Login failed." (every luminaire refused
// or failed) or "Login failed on some luminaires. Check status and try
// again." (an accepted password whose status read failed counts here too).
class LoginAction {
public:
    static constexpr Gate kGate = GateOf(GatedAction::Login);

    // The button: selection, gate, dialog, then Apply.
    static ActionResult Run(ActionContext& action);
    // The walk and the summary with a password already chosen.
    static ActionResult Apply(ActionContext& action, const std::string& password);
};

}  // namespace ops
