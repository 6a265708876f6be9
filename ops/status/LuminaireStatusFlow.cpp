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
constexpr bool kWaitCursor = true;
constexpr bool kReport = true;

}  // namespace

std::optional<LuminaireStatusData> LuminaireStatusFlow::Read(lnk::LuminaireRegistry& registry,
                                                             int index, int level,
                                                             const Ports& ports) {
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
    const auto usable = [&](const lnk::CommandResult& r) {
        return UsableRead(r, registry, index, ports);
    };
    if (!usable(registry.ReadServiceDates(index, kWaitCursor, kReport))) {
        return std::nullopt;
    }
    LuminaireStatusData data;
    data.index = index;
    data.firmwareText = lum->VersionText();
    data.incompatible = level < kFullLevel;
    uint8_t attribute = 0;
    if (!usable(registry.ReadDescription(index, data.description, kWaitCursor, kReport)) ||
        !usable(registry.ReadName(index, data.name, attribute, kWaitCursor, kReport)) ||
        !usable(registry.ReadFactoryRecord(index, kReport)) ||
        !usable(registry.ReadStatus(index, kWaitCursor, kReport))) {
        return std::nullopt;
    }
    data.status = lum->status;
    data.installation = lum->serviceDates.installation;
    data.energyOffsetWh = lum->factory.TotalEnergyAtInstallation();

    const dali::DriverStatusReading driver =
        dali::ReadDriverStatus(registry, index, data.status.daliDrivers, {kWaitCursor, kReport});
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
