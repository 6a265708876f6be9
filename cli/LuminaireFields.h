#pragma once

#include <nlohmann/json.hpp>

namespace lnk {
class CCommunicationLuminaire;
struct StatusRecord;
struct FactoryRecord;
}  // namespace lnk

namespace cli {

// The JSON fields of what a luminaire told us, under the keys scripts rely
// on. Keys never change meaning; new ones are only ever added.
class LuminaireFields {
public:
    // firmware, version, bootloader, state
    static void Identity(const lnk::CCommunicationLuminaire& lum, nlohmann::ordered_json& out);
    // login_level, forced_100, work_mode, errors_*, temperature_c, dali_drivers,
    // system_starts, hours, last_change
    static void Status(const lnk::StatusRecord& status, nlohmann::ordered_json& out);
    // energy_kwh since installation, dls, pir (sensors the factory fitted)
    static void Factory(const lnk::StatusRecord& status, const lnk::FactoryRecord& factory,
                        nlohmann::ordered_json& out);
    // hours_by_level: work hours per light-level band, 0 %, 1-9 %, ... 100 %
    static nlohmann::ordered_json HoursByLevel(const lnk::StatusRecord& status);
};

}  // namespace cli
