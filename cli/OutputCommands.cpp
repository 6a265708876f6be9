/*
 * Registers blink and force, each running one ops action against a context that holds only this
 * job's luminaire and its ports. Count turns an unsuccessful action into a failure unless a box
 * already failed the result.
 */
#include "cli/JobPorts.h"
#include "cli/Subcommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/luminaires/ActionContext.h"
#include "ops/luminaires/BlinkAction.h"
#include "ops/luminaires/ForceAction.h"

namespace cli {

namespace {

// Marks the luminaire failed when the flow counted it so, unless a box
// already said why.
void Count(const ops::ActionResult& done, LuminaireResult& result, const char* what) {
    // A result already failed keeps its first reason; the generic text is added only when nothing
    // else explained the failure.
    if (!done.Succeeded() && result.ok) {
        result.Fail(what);
    }
}

}  // namespace

void AddOutputCommands(CLI::App& app, Plan& chosen) {
    auto* blink = app.add_subcommand("blink", "make the luminaires blink");
    PlanOf(*blink, chosen).work = [](RunContext& context, int index, LuminaireResult& result) {
        JobPorts ports(context, index);
        // The index list holds only this luminaire, so the action works on one luminaire per job.
        ops::ActionContext action{context.registry, {index}, ports.Bundle()};
        Count(ops::BlinkAction::Run(action), result, "blink failed");
    };

    auto* force = app.add_subcommand("force", "force 100 % on, or end it");
    auto state = std::make_shared<std::string>();
    force->add_option("state", *state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    PlanOf(*force, chosen).work = [state](RunContext& context, int index, LuminaireResult& result) {
        JobPorts ports(context, index);
        ops::ActionContext action{context.registry, {index}, ports.Bundle()};
        const auto mode = *state == "on" ? ops::ForceAction::Mode::On : ops::ForceAction::Mode::Off;
        Count(ops::ForceAction::Run(action, mode), result, "force failed");
        // Read back from the luminaire's access state after the action rather than taken from the
        // requested mode, so it reports what the luminaire holds even when the action failed.
        result.fields["forced_100"] =
            context.registry.At(index)->accessState.load() == lnk::AccessState::Forced100;
    };
}

}  // namespace cli
