/*
 * Opens the PIR sensor dialog for the single selected luminaire once both the access check and the
 * status read have answered; the row is refreshed either way.
 */
#include "ops/luminaires/PirSensorTool.h"

#include "link/LuminaireRegistry.h"
#include "ops/dialogs/PirSensorDialog.h"
#include "ops/luminaires/SingleLuminaireTool.h"

namespace ops {

bool PirSensorTool::Run(ActionContext& action) {
    const auto index = SingleLuminaireTool::Enter(action, Tool::PirSensor);
    if (!index) {
        return false;
    }
    const auto access = action.registry.ReadServiceDates(*index, lnk::kWaitCursorAndReport);
    // A not-logged-in answer is reported, but the flow continues, so the dialog still opens if
    // both reads answered.
    if (access.NotLoggedIn()) {
        action.ShowNotLoggedIn(*index);
    }
    // Short-circuit: the status is read only when the access check answered.
    const bool ready = access.Answered() &&
                       action.registry.ReadStatus(*index, lnk::kWaitCursorAndReport).Answered();
    if (ready) {
        PirSensorDialog dialog(action.registry, *index, action.ports);
        action.ports.dialogs.ShowPirSensor(dialog);
    }
    action.ports.list.RefreshLuminaire(*index);
    return ready;
}

}  // namespace ops
