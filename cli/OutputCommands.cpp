#include "cli/Subcommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/LuminaireErrors.h"

namespace cli {

void AddOutputCommands(CLI::App& app, Plan& chosen) {
    auto* blink = app.add_subcommand("blink", "make the luminaires blink");
    PlanOf(*blink, chosen).work = [](RunContext& context, int index, LuminaireResult& result) {
        if (context.registry.Blink(index).Failed()) {
            result.Fail("blink failed");
        }
    };

    auto* force = app.add_subcommand("force", "force 100 % on, or end it");
    auto state = std::make_shared<std::string>();
    force->add_option("state", *state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}));
    PlanOf(*force, chosen).work = [state](RunContext& context, int index, LuminaireResult& result) {
        auto& registry = context.registry;
        const auto action =
            *state == "on" ? lnk::LuminaireRegistry::kForceOn : lnk::LuminaireRegistry::kForceOff;
        const auto r = registry.Force100(index, action);
        if (r.Failed()) {
            result.Fail("force failed");
        } else if (r.code != 0) {
            result.Fail(ops::LuminaireErrorMessage(r.code, registry.At(index)->Name()));
        }
        if (registry.ReadStatus(index, false, false).Answered()) {
            result.fields["forced_100"] = registry.At(index)->status.Forced100();
        }
    };
}

}  // namespace cli
