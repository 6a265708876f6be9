/*
 * Changes one luminaire's maximal light power by reading its whole parameter set, replacing only
 * that value and writing the set back. Run enters through the single-luminaire tool and asks the
 * dialog; Apply also takes a ready percentage and then asks nothing. Each transfer runs under a
 * wait cursor, and each failed read or write gets a message.
 */
#include "ops/luminaires/LightPowerTool.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/WaitCursor.h"
#include "config/CLuminaireConfig.h"
#include "config/ConfigTransfer.h"
#include "link/LuminaireRegistry.h"
#include "ops/luminaires/SingleLuminaireTool.h"

namespace ops {

namespace {

// The transfer commands show nothing themselves; a lost request is said
// here, so that the tool never ends without a word after a failure.
void ShowCommunicationError(const ActionContext& action, int index) {
    action.ports.ErrorText(
        app::FormatMessageId(app::ids::kCommunicationError, {action.NameOf(index)}));
}

}  // namespace

LightPowerTool::Outcome LightPowerTool::Run(ActionContext& action) {
    const auto index = SingleLuminaireTool::Enter(action, Tool::LightPower);
    if (!index) {
        return Outcome::NotRun;
    }
    // No percentage, so Apply asks the dialog after reading.
    return Apply(action, *index, std::nullopt);
}

LightPowerTool::Outcome LightPowerTool::Apply(ActionContext& action, int index,
                                              std::optional<uint8_t> percent) {
    config::CLuminaireConfig parameters;
    lnk::CommandResult read;
    {
        app::WaitCursor cursor;
        read = config::ReadParameters(action.registry, index, parameters);
    }
    // Stays Failed unless the dialog is cancelled or the write is answered with code 0.
    Outcome outcome = Outcome::Failed;
    if (read.NotLoggedIn()) {
        action.ShowNotLoggedIn(index);
    } else if (read.Failed()) {
        ShowCommunicationError(action, index);
    } else {
        // The dialog opens with the value just read, so it starts from the luminaire's own
        // setting.
        if (!percent) {
            percent = action.ports.dialogs.AskLightPower(parameters.maxLightPower);
        }
        if (!percent) {
            outcome = Outcome::Cancelled;
        } else {
            parameters.maxLightPower = *percent;
            lnk::CommandResult write;
            {
                app::WaitCursor cursor;
                write = config::WriteParameters(action.registry, index, parameters);
            }
            if (write.NotLoggedIn()) {
                action.ShowNotLoggedIn(index);
            } else if (write.Failed()) {
                ShowCommunicationError(action, index);
            } else if (write.code != 0) {
                action.ReportCode(index, write.code);
            } else {
                outcome = Outcome::Written;
            }
        }
    }
    // The row is refreshed on every path, failure and cancel included.
    action.ports.list.RefreshLuminaire(index);
    return outcome;
}

}  // namespace ops
