#include "cli/LuminaireFields.h"
#include "cli/Subcommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace cli {

namespace {

// `e`, then `b` for the sensors and the energy offset. False when the
// status could not be read (the luminaire failed).
bool ReadStatusFields(RunContext& context, int index, LuminaireResult& result) {
    auto& registry = context.registry;
    const auto status = registry.ReadStatus(index, lnk::kReportErrors);
    auto* lum = registry.At(index);
    LuminaireFields::Identity(*lum, result.fields);
    if (status.Failed()) {
        result.Fail("status not read");
        return false;
    }
    if (status.NotLoggedIn()) {
        result.fields["login_level"] = 0;
        return true;  // the status needs a login; the identity is still news
    }
    if (!status.value) {
        result.Fail("status not read");
        return false;
    }
    LuminaireFields::Status(*status, result.fields);
    if (const auto factory = registry.ReadFactoryRecord(index, lnk::kReportErrors); factory.value) {
        LuminaireFields::Factory(*status, *factory, result.fields);
    }
    return true;
}

}  // namespace

void AddScanCommands(CLI::App& app, Plan& chosen) {
    auto* scan = app.add_subcommand("scan", "find and connect the luminaires in range");
    Plan& scanPlan = PlanOf(*scan, chosen);
    scanPlan.defaultAll = true;
    scanPlan.notDoneName = "not connected";
    scanPlan.work = [](RunContext& context, int index, LuminaireResult& result) {
        auto* lum = context.registry.At(index);
        // The state the luminaire has, as the window's list shows it after
        // a scan: read from its status (never asked of a bootloader).
        if (!lum->bootloader.load()) {
            (void)context.registry.ReadStatus(index, lnk::kSilent);
        }
        LuminaireFields::Identity(*lum, result.fields);
        result.fields["login_level"] = lum->loginLevel.load();
        result.fields["connection"] = "connected";
    };

    auto* status = app.add_subcommand("status", "read status and counters");
    PlanOf(*status, chosen).work = [](RunContext& context, int index, LuminaireResult& result) {
        ReadStatusFields(context, index, result);
    };
}

}  // namespace cli
