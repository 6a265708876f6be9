/*
 * Switches every selected luminaire to forced on or off in one walk, rereading the status quietly
 * where the command took, so each row shows the new state; the controls are updated afterwards.
 */
#include "ops/luminaires/ForceAction.h"

#include "app/StringIds.h"
#include "link/LuminaireRegistry.h"

namespace ops {

ActionResult ForceAction::Run(ActionContext& action, Mode mode) {
    if (!action.RequireAny()) {
        return {};
    }
    const uint8_t command =
        mode == Mode::On ? lnk::LuminaireRegistry::kForceOn : lnk::LuminaireRegistry::kForceOff;
    ActionResult result{true, {}};
    {
        WalkScope walk(action.ports.list);
        for (const int index : action.selection) {
            const lnk::CommandResult force = action.registry.Force100(index, command);
            // Only an answered command carries a code to report; a lost one just lands in the
            // failure list.
            if (force.Answered() && force.code != 0) {
                action.ReportCode(index, force.code);
            }
            if (force.Succeeded()) {
                (void)action.registry.ReadStatus(index, lnk::kSilent);
            } else {
                result.failed.push_back(index);
            }
            action.ports.list.RefreshLuminaire(index);
        }
    }
    // Runs after the walk, so the buttons' availability follows the statuses just read.
    action.ports.list.UpdateControls();
    if (!result.failed.empty()) {
        action.ports.Information(app::ids::kForceModeErrors);
    }
    return result;
}

}  // namespace ops
