#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dali/DriverStatus.h"
#include "link/StatusRecord.h"
#include "platform/DateTime.h"

namespace ops {

// Every text field of the two luminaire status dialogs. The basic dialog
// shows the first eight; the full one shows the first three and everything
// from WorkMode on except the basic dialog's driver, temperature and power
// fields.
enum class StatusField : uint8_t {
    FirmwareVersion,
    Name,
    Description,
    WorkMode,
    OperatingHours,
    DriverStatus,
    Temperature,
    PowerConsumption,
    InstallationDate,
    LastChangeDate,
    SlaveLuminaires,
    TotalWorkTime,
    TimeInPir,
    TimeInDls,
    TimeInFix,
    PirActivations,
    DlsActivations,
    TotalEnergy,
    WorkTimeOff,
    WorkTimeDim10,
    WorkTimeDim20,
    WorkTimeDim30,
    WorkTimeDim40,
    WorkTimeDim50,
    WorkTimeDim60,
    WorkTimeDim70,
    WorkTimeDim80,
    WorkTimeDim90,
    WorkTimeFull,
};

struct StatusFieldText {
    StatusField field;
    std::string text;
    bool operator==(const StatusFieldText&) const = default;
};

// What the status handler read from one luminaire. Both dialogs are given
// it; the basic one shows it as read, the full one takes its header and the
// energy offset from it and everything else from the luminaire as the poll
// keeps it current.
struct LuminaireStatusData {
    int index = -1;
    std::string firmwareText;
    bool incompatible = false;  // compatibility level below 4
    std::string name;
    std::string description;
    lnk::StatusRecord status;
    platform::DateTime installation = platform::DateTime::MakeNull();
    uint64_t energyOffsetWh = 0;  // the factory record's counters at installation
    int driverStatus = dali::kDriverStatusReadError;
};

// The luminaire's values the full dialog refreshes from on every tick.
struct LiveStatus {
    bool valid = false;  // the last status answer was good
    lnk::StatusRecord status;
    platform::DateTime installation = platform::DateTime::MakeNull();
};

// The label id of a field ("Work mode: " ...).
uint32_t StatusFieldLabelId(StatusField field);

// The firmware text, with "   - incompatible - upgrade required" behind it
// when the luminaire's level is below 4.
std::string FirmwareVersionText(const std::string& firmware, bool incompatible);
// True when the description has five lines or more, so its box needs a
// vertical scroll bar.
bool DescriptionNeedsScrollBar(std::string_view description);
// Seconds as whole hours ("%u", remainder dropped).
std::string HoursText(uint64_t seconds);
// kWh used since installation: (total - offset) / 1000, 0 when the offset
// is larger.
std::string EnergyText(uint64_t totalWh, uint64_t offsetWh);
// "Master-Slave configuration" with two or more drivers, "read error" for a
// status that could not be read, "ERROR" for a non-zero status, else "OK".
std::string DriverStatusText(uint8_t driverCount, int driverStatus);
// As the driver status, but bit 0x10 of the status is "Too high – dimming".
std::string DriverTemperatureText(uint8_t driverCount, int driverStatus);

// The basic dialog's eight fields, in dialog order.
std::vector<StatusFieldText> BasicStatusTexts(const LuminaireStatusData& data);
// The full dialog's header (firmware version, name, description), written once.
std::vector<StatusFieldText> FullStatusHeader(const LuminaireStatusData& data);
// The full dialog's refreshed fields, in dialog order; every one empty when
// the status is not valid.
std::vector<StatusFieldText> FullStatusTexts(const LuminaireStatusData& data,
                                             const LiveStatus& live);

}  // namespace ops
