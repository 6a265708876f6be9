/*
 * Runs the login on the selected luminaires. Run checks that something is selected and that the
 * selection passes the gate, asks the dialog for a password and hands it to Apply. Apply walks the
 * selection inside a WalkScope. For each luminaire it checks that luminaire's own gate, sends the
 * login, reads the status where the login was accepted and refreshes the row. It ends with one
 * summary message.
 */
#include "ops/luminaires/LoginAction.h"

#include "app/StringIds.h"
#include "link/LuminaireRegistry.h"

namespace ops {

ActionResult LoginAction::Run(ActionContext& action) {
    if (!action.RequireAny() || !action.PassGate(kGate)) {
        return {};
    }
    const auto login = action.ports.dialogs.AskLogin();
    if (!login) {
        return {};
    }
    return Apply(action, login->password);
}

ActionResult LoginAction::Apply(ActionContext& action, const std::string& password) {
    ActionResult result{true, {}};
    // Cleared by the first accepted login, so it picks "Login failed." only when no luminaire
    // accepted the password; any other failure gives the "some luminaires" message.
    bool allFailed = true;
    {
        WalkScope walk(action.ports.list);
        for (const int index : action.selection) {
            if (!action.PassGateFor(index, kGate)) {
                result.failed.push_back(index);
                continue;
            }
            const lnk::CommandResult login = action.registry.Login(index, password);
            if (login.Succeeded()) {
                allFailed = false;
                if (action.registry.ReadStatus(index, lnk::kReportErrors).Failed()) {
                    result.failed.push_back(index);
                }
            } else {
                result.failed.push_back(index);
            }
            action.ports.list.RefreshLuminaire(index);
        }
    }
    action.ports.list.UpdateControls();
    if (!result.failed.empty()) {
        action.ports.Error(allFailed ? app::ids::kLoginFailed : app::ids::kLoginFailedSome);
    } else {
        action.ports.Information(app::ids::kLoginSuccessful);
    }
    return result;
}

}  // namespace ops
