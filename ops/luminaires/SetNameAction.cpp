/*
 * Runs the set-name command. With exactly one luminaire selected, ReadCurrent fetches its
 * description and then its name with the name's attribute byte to seed the dialog; with several,
 * the dialog starts empty. The dialog's answer goes to Apply, which walks the selection inside a
 * WalkScope and checks each luminaire against the dialog's rules and the gate again. It writes the
 * name and, only after the name write succeeded, the description, then refreshes that row. Indices
 * that fail collect in the result's failed list, which picks the one information or error message
 * shown at the end.
 */
#include "ops/luminaires/SetNameAction.h"

#include <string>

#include "app/StringIds.h"
#include "app/WaitCursor.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/dialogs/NameDialog.h"

namespace ops {

namespace {

// The single luminaire's texts for the dialog, or nothing when the flow
// stops (already reported, row refreshed).
struct Current {
    NameInput texts;
    uint8_t attribute = 0;
};

// The name is requested only when the description read was answered; the missing-login message for
// the description read is shown here before that check.
std::optional<Current> ReadCurrent(ActionContext& action, int index) {
    app::WaitCursor cursor;
    Current current;
    const auto description = action.registry.ReadDescription(index, lnk::kWaitCursorAndReport);
    if (description.NotLoggedIn()) {
        action.ShowNotLoggedIn(index);
    }
    const auto name = description.Answered()
                          ? action.registry.ReadName(index, lnk::kWaitCursorAndReport)
                          : lnk::Read<lnk::LuminaireRegistry::NameReading>{};
    if (!name.Answered()) {
        // If either read went unanswered, the row is refreshed and the action stops with an empty
        // result.
        action.ports.list.RefreshLuminaire(index);
        return std::nullopt;
    }
    current.texts.description = *description;
    current.texts.name = name->name;
    current.attribute = name->attribute;
    return current;
}

}  // namespace

ActionResult SetNameAction::Run(ActionContext& action) {
    if (!action.RequireAny() || !action.PassGate(kGate)) {
        return {};
    }
    // `single` decides two things: whether the dialog is seeded and whether an attribute byte is
    // handed to Apply. With several luminaires `current` keeps empty texts and attribute 0, and
    // Apply gets nullopt, so it reads each luminaire's own byte.
    const bool single = action.selection.size() == 1;
    Current current;
    if (single) {
        const auto read = ReadCurrent(action, action.selection.front());
        if (!read) {
            return {};
        }
        current = *read;
    }
    const auto input = action.ports.dialogs.AskName(action.Level(), current.texts);
    // A cancelled dialog writes nothing; with one luminaire its row is still refreshed, since
    // reads were made.
    if (!input) {
        if (single) {
            action.ports.list.RefreshLuminaire(action.selection.front());
        }
        return {};
    }
    return Apply(action, *input, single ? std::optional<uint8_t>(current.attribute) : std::nullopt);
}

ActionResult SetNameAction::Apply(ActionContext& action, const Change& change,
                                  std::optional<uint8_t> attribute) {
    // The texts are rebuilt only for NameDialog::Check. A description left as it is (nullopt) is
    // checked as an empty string, e.g. Change{"Hall", nullopt} is checked as {"Hall", ""}.
    const NameInput texts{change.name, change.description.value_or(std::string())};
    ActionResult result{true, {}};
    {
        WalkScope walk(action.ports.list);
        for (const int index : action.selection) {
            // Each luminaire is checked against its own level, not the dialog's; a refusal skips
            // it before anything is sent.
            if (action.Refused(NameDialog::Check(texts, action.LevelOf(index))) ||
                !action.PassGateFor(index, kGate)) {
                result.failed.push_back(index);
                continue;
            }
            // A known attribute goes to every luminaire. Otherwise the byte is read silently, and
            // 0 is used if that read is unanswered.
            uint8_t own = attribute.value_or(0);
            if (!attribute) {
                const auto read = action.registry.ReadName(index, lnk::kSilent);
                if (read.Answered()) {
                    own = read->attribute;
                }
            }
            // `ok` turns true only after a succeeded name write; when a description is given, its
            // write must also not fail and must return code 0. Any other outcome of the name write
            // leaves `ok` false.
            bool ok = false;
            const lnk::CommandResult name = action.registry.WriteName(index, change.name, own);
            if (name.NotLoggedIn()) {
                action.ShowNotLoggedIn(index);
            } else if (name.Answered() && name.code != 0) {
                action.ReportCode(index, name.code);
            } else if (name.Succeeded()) {
                // The registry's copy of the name changes only after the luminaire accepted it.
                action.registry.At(index)->SetName(change.name);
                ok = true;
                if (change.description) {
                    const lnk::CommandResult text =
                        action.registry.WriteDescription(index, *change.description);
                    if (text.Answered() && text.code != 0) {
                        action.ReportCode(index, text.code);
                    }
                    // A refusal of `T` for a missing login is not looked at.
                    ok = !text.Failed() && text.code == 0;
                }
            }
            if (!ok) {
                result.failed.push_back(index);
            }
            // Every luminaire's row is refreshed, whether it failed or not.
            action.ports.list.RefreshLuminaire(index);
        }
    }
    // One summary for the whole walk: success only when no index failed.
    if (result.failed.empty()) {
        action.ports.Information(app::ids::kSetNameSuccessful);
    } else {
        action.ports.Error(app::ids::kSetNameErrors);
    }
    return result;
}

}  // namespace ops
