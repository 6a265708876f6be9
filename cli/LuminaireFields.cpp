/*
 * Turns what a luminaire reported into the JSON keys scripts read: identity from the connection
 * object, counters from its status record, energy and factory-fitted sensors from the status and
 * factory records, and one entry per work-time band. Identity, Status and Factory write into the
 * caller's object, so several can fill one result's fields; HoursByLevel returns a fresh array
 * instead.
 */
#include "cli/LuminaireFields.h"

#include "config/ModeTexts.h"
#include "link/CCommunicationLuminaire.h"
#include "link/FactoryRecord.h"
#include "link/StatusRecord.h"

namespace cli {

namespace {

// Hours are cut down to one decimal by integer division before dividing by ten: 5400 s gives
// 5400*10/3600 = 15, so 1.5, and 5399 s gives 14, so 1.4.
double Hours(uint64_t seconds) {
    return static_cast<double>(seconds * 10 / 3600) / 10.0;  // one decimal
}
}  // namespace

void LuminaireFields::Identity(const lnk::CCommunicationLuminaire& lum,
                               nlohmann::ordered_json& out) {
    out["firmware"] = lum.FirmwareKind();
    out["version"] = lum.VersionText();
    out["bootloader"] = lum.bootloader.load();
    out["state"] = lum.CommunicationText();
}

void LuminaireFields::Status(const lnk::StatusRecord& status, nlohmann::ordered_json& out) {
    out["login_level"] = status.loginLevel;
    out["forced_100"] = status.Forced100();
    out["work_mode"] = config::ModeTexts::WorkModeList(status.workMode);
    out["errors_current"] = status.errorsCurrent;
    out["errors_since_reset"] = status.errorsSinceReset;
    out["errors_since_installation"] = status.errorsSinceInstallation;
    // The record holds tenths of a degree, so 253 becomes 25.3.
    out["temperature_c"] = status.pcbTemperature / 10.0;
    out["dali_drivers"] = status.daliDrivers;
    out["system_starts"] = status.systemStarts;
    out["hours"] = Hours(status.TotalWorkTime());
    // JSON null instead of a text when the record's time is not valid, so scripts can test for it.
    out["last_change"] =
        status.lastChange.IsValid() ? nlohmann::ordered_json(status.lastChange.Format()) : nullptr;
}

void LuminaireFields::Factory(const lnk::StatusRecord& status, const lnk::FactoryRecord& factory,
                              nlohmann::ordered_json& out) {
    out["energy_kwh"] = lnk::EnergySinceInstallationKwh(status, factory);
    out["dls"] = factory.dlsEnabled;
    out["pir"] = factory.pirEnabled;
}

nlohmann::ordered_json LuminaireFields::HoursByLevel(const lnk::StatusRecord& status) {
    auto bands = nlohmann::ordered_json::array();
    // One array element per workTime entry, in the record's order.
    for (uint32_t seconds : status.workTime) {
        bands.push_back(Hours(seconds));
    }
    return bands;
}

}  // namespace cli
