/*
 * Sets date and time on the selected luminaires. Run checks the selection and gate and shows the
 * dialog, which is tied to the luminaire's index only when exactly one is selected. Apply rechecks
 * the dialog's rule and the gate for each luminaire, writes the clock, refreshes each row and ends
 * with one summary message.
 */
#include "ops/luminaires/SetDateTimeAction.h"

#include "app/StringIds.h"
#include "link/LuminaireRegistry.h"
#include "ops/dialogs/DateDialog.h"

namespace ops {

ActionResult SetDateTimeAction::Run(ActionContext& action) {
    if (!action.RequireAny() || !action.PassGate(kGate)) {
        return {};
    }
    const bool single = action.selection.size() == 1;
    // -1 tells the dialog that there is no single luminaire to work on.
    DateDialog dialog(action.registry, single ? action.selection.front() : -1, action.ports);
    const auto input = action.ports.dialogs.AskDateTime(action.Level(), dialog);
    // A cancelled dialog still refreshes the single row, since the dialog had that luminaire's
    // index.
    if (!input) {
        if (single) {
            action.ports.list.RefreshLuminaire(action.selection.front());
        }
        return {};
    }
    return Apply(action, *input);
}

ActionResult SetDateTimeAction::Apply(ActionContext& action, const DateTimeInput& input) {
    ActionResult result{true, {}};
    {
        WalkScope walk(action.ports.list);
        for (const int index : action.selection) {
            // The dialog's rules hold for every luminaire, whoever chose the value.
            if (action.Refused(DateDialog::Check(input.value, action.LevelOf(index))) ||
                !action.PassGateFor(index, kGate)) {
                result.failed.push_back(index);
                continue;
            }
            const lnk::CommandResult write =
                action.registry.WriteClock(index, input.value, input.daylightSaving);
            // Not logged in is reported per luminaire; the luminaire counts as failed only when
            // the write got no answer.
            if (write.NotLoggedIn()) {
                action.ShowNotLoggedIn(index);
            }
            if (!write.Answered()) {
                result.failed.push_back(index);
            }
            action.ports.list.RefreshLuminaire(index);
        }
    }
    // A single failed luminaire is enough for the error summary.
    if (result.failed.empty()) {
        action.ports.Information(app::ids::kSetDateSuccessful);
    } else {
        action.ports.Error(app::ids::kSetDateErrors);
    }
    return result;
}

}  // namespace ops
