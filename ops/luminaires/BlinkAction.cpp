/*
 * Blinks every selected luminaire in one walk, refreshing each row as it goes, and ends with one
 * error box when any blink failed.
 */
#include "ops/luminaires/BlinkAction.h"

#include "app/StringIds.h"
#include "link/LuminaireRegistry.h"

namespace ops {

ActionResult BlinkAction::Run(ActionContext& action) {
    if (!action.RequireAny()) {
        return {};
    }
    ActionResult result{true, {}};
    {
        WalkScope walk(action.ports.list);
        for (const int index : action.selection) {
            const lnk::CommandResult blink = action.registry.Blink(index);
            if (blink.Failed()) {
                result.failed.push_back(index);
            } else if (blink.NotLoggedIn()) {
                action.ShowNotLoggedIn(index);
            }
            action.ports.list.RefreshLuminaire(index);
        }
    }
    if (!result.failed.empty()) {
        action.ports.Error(app::ids::kBlinkErrors);
    }
    return result;
}

}  // namespace ops
