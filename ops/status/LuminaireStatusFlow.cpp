/*
 * Runs the luminaire status command in three stages. First a compatibility-level gate. Then a
 * fixed chain of registry reads that stops at the first unusable result. Then the status dialog is
 * built from what was read, and the list row is refreshed. Read can be used alone; Run adds the
 * dialog and the refresh.
 */
#include "ops/status/LuminaireStatusFlow.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "dali/DriverParameterReader.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/ReadCheck.h"
#include "ops/status/StatusDialog.h"

namespace ops {

namespace {

namespace ids = app::ids;

// Every read here reports its errors and shows the wait cursor.
constexpr lnk::RequestOptions kShown = lnk::kWaitCursorAndReport;

}  // namespace

std::optional<LuminaireStatusData> LuminaireStatusFlow::Read(lnk::LuminaireRegistry& registry,
                                                             int index, int level,
                                                             const Ports& ports) {
    // Levels 1 to 3 pass with a warning and mark the firmware text incompatible; below 1 nothing
    // is read.
    if (level < kLowestLevel) {
        ports.Error(ids::kVersionIncompatible);
        return std::nullopt;
    }
    if (level < kFullLevel) {
        ports.Warning(ids::kVersionWarning);
    }
    lnk::CCommunicationLuminaire* lum = registry.Checked(index);
    if (lum == nullptr) {
        return std::nullopt;
    }
    // Every result goes through UsableRead, which is given the registry, index and ports; any
    // false result ends the flow with no data.
    const auto usable = [&](const lnk::CommandResult& r) {
        return UsableRead(r, registry, index, ports);
    };
    const auto dates = registry.ReadServiceDates(index, kShown);
    if (!usable(dates.result)) {
        return std::nullopt;
    }
    // Fields are filled only after all five reads are usable, so a partly read luminaire never
    // yields data.
    LuminaireStatusData data;
    data.index = index;
    data.firmwareText = lum->VersionText();
    data.incompatible = level < kFullLevel;
    const auto description = registry.ReadDescription(index, kShown);
    if (!usable(description.result)) {
        return std::nullopt;
    }
    const auto name = registry.ReadName(index, kShown);
    if (!usable(name.result)) {
        return std::nullopt;
    }
    const auto factory = registry.ReadFactoryRecord(index, kShown);
    if (!usable(factory.result)) {
        return std::nullopt;
    }
    const auto status = registry.ReadStatus(index, kShown);
    if (!usable(status.result)) {
        return std::nullopt;
    }
    data.description = *description;
    data.name = name->name;
    data.status = *status;
    data.installation = dates->installation;
    data.energyOffsetWh = factory->TotalEnergyAtInstallation();

    const dali::DriverStatusReading driver =
        dali::ReadDriverStatus(registry, index, data.status.daliDrivers, kShown);
    // Only a failed request stops here; any other outcome keeps driver.status as returned.
    if (driver.outcome == dali::DriverStatusReading::Outcome::RequestFailed) {
        return std::nullopt;
    }
    data.driverStatus = driver.status;
    return data;
}

bool LuminaireStatusFlow::Run(lnk::LuminaireRegistry& registry, int index, int level,
                              const Ports& ports) {
    const auto data = Read(registry, index, level, ports);
    if (data) {
        StatusDialog dialog(registry, *data);
        ports.dialogs.ShowStatus(dialog);
    }
    // A gate refusal reads nothing and leaves the row alone.
    if (data || level >= kLowestLevel) {
        ports.list.RefreshLuminaire(index);
    }
    return data.has_value();
}

}  // namespace ops
