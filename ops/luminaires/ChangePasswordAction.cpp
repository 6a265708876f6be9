/*
 * Changes the password: Run checks the selection and gate and asks the dialog, and Apply, which
 * also takes a ready input, walks the selection, sends the change to each luminaire and ends with
 * one success or error box.
 */
#include "ops/luminaires/ChangePasswordAction.h"

#include "app/StringIds.h"
#include "link/LuminaireRegistry.h"

namespace ops {

ActionResult ChangePasswordAction::Run(ActionContext& action) {
    if (!action.RequireAny() || !action.PassGate(kGate)) {
        return {};
    }
    const auto input = action.ports.dialogs.AskChangePassword();
    if (!input) {
        return {};
    }
    return Apply(action, *input);
}

ActionResult ChangePasswordAction::Apply(ActionContext& action, const ChangePasswordInput& input) {
    ActionResult result{true, {}};
    {
        WalkScope walk(action.ports.list);
        for (const int index : action.selection) {
            // Each luminaire is gated again; after PassGate this only refuses, without repeating
            // the warning, and a refused luminaire counts as failed.
            if (!action.PassGateFor(index, kGate)) {
                result.failed.push_back(index);
                continue;
            }
            const lnk::CommandResult change =
                action.registry.ChangePassword(index, input.oldPassword, input.newPassword);
            if (change.NotLoggedIn()) {
                action.ShowNotLoggedIn(index);
            } else if (change.Answered() && change.code != 0) {
                action.ReportCode(index, change.code);
            }
            // Anything short of success counts as failed, after whatever message was shown above.
            if (!change.Succeeded()) {
                result.failed.push_back(index);
            }
            action.ports.list.RefreshLuminaire(index);
        }
    }
    // The success box appears only when no luminaire failed, whether by gate, login or code.
    if (result.failed.empty()) {
        action.ports.Information(app::ids::kChangePasswordSuccessful);
    } else {
        action.ports.Error(app::ids::kChangePasswordErrors);
    }
    return result;
}

}  // namespace ops
