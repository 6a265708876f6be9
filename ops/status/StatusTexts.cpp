/*
 * Turns the status data and live values into the dialogs' field texts. Two tables drive it:
 * kLabels maps each field to its label string id, and kLiveFields pairs each refreshed field with
 * a function that formats it from the data and the live status, in dialog order. The basic dialog
 * and the full header are built directly from the read data; shared helpers format hours, energy
 * and the driver fields.
 */
#include "ops/status/StatusTexts.h"

#include <algorithm>
#include <iterator>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/ServiceFileTexts.h"

namespace ops {

namespace {

using app::StringTable;
namespace ids = app::ids;

constexpr std::string_view kDateFormat = "%Y-%m-%d %H:%M:%S";
// Four lines fit: "a\nb\nc\nd" has three breaks, four lines and no scroll bar; one more break
// needs it.
constexpr int kLinesWithoutScrollBar = 4;
// The driver-status bit that DriverTemperatureText reads as too high; in the driver status field
// any non-zero status, this bit included, is an error.
constexpr uint16_t kTemperatureBit = 0x10;

struct FieldLabel {
    StatusField field;
    uint32_t labelId;
};
// Lists every StatusField once; StatusFieldLabelId scans it linearly.
constexpr FieldLabel kLabels[] = {
    {StatusField::FirmwareVersion, ids::kLabelFirmwareVersion},
    {StatusField::Name, ids::kLabelLuminaireName},
    {StatusField::Description, ids::kLabelDescription},
    {StatusField::WorkMode, ids::kLabelWorkMode},
    {StatusField::OperatingHours, ids::kLabelOperatingHours},
    {StatusField::DriverStatus, ids::kLabelDriverStatus},
    {StatusField::Temperature, ids::kLabelTemperature},
    {StatusField::PowerConsumption, ids::kLabelPowerConsumption},
    {StatusField::InstallationDate, ids::kLabelInstallationDate},
    {StatusField::LastChangeDate, ids::kLabelLastChangeDate},
    {StatusField::SlaveLuminaires, ids::kLabelSlaveLuminaires},
    {StatusField::TotalWorkTime, ids::kLabelTotalWorkTime},
    {StatusField::TimeInPir, ids::kLabelTimeInPir},
    {StatusField::TimeInDls, ids::kLabelTimeInDls},
    {StatusField::TimeInFix, ids::kLabelTimeInFix},
    {StatusField::PirActivations, ids::kLabelPirActivations},
    {StatusField::DlsActivations, ids::kLabelDlsActivations},
    {StatusField::TotalEnergy, ids::kLabelTotalEnergy},
    {StatusField::WorkTimeOff, ids::kLabelWorkTimeOff},
    {StatusField::WorkTimeDim10, ids::kLabelWorkTimeDim10},
    {StatusField::WorkTimeDim20, ids::kLabelWorkTimeDim20},
    {StatusField::WorkTimeDim30, ids::kLabelWorkTimeDim30},
    {StatusField::WorkTimeDim40, ids::kLabelWorkTimeDim40},
    {StatusField::WorkTimeDim50, ids::kLabelWorkTimeDim50},
    {StatusField::WorkTimeDim60, ids::kLabelWorkTimeDim60},
    {StatusField::WorkTimeDim70, ids::kLabelWorkTimeDim70},
    {StatusField::WorkTimeDim80, ids::kLabelWorkTimeDim80},
    {StatusField::WorkTimeDim90, ids::kLabelWorkTimeDim90},
    {StatusField::WorkTimeFull, ids::kLabelWorkTimeFull},
};

using LiveText = std::string (*)(const LuminaireStatusData&, const LiveStatus&);
// Captureless lambdas convert to this function pointer, which lets kLiveFields be a constexpr
// array.
struct LiveField {
    StatusField field;
    LiveText text;
};

// Work time in one band of the record (0 %, 1-9 %, 10-19 % ... 100 %).
template <size_t kBand>
std::string BandHours(const LuminaireStatusData&, const LiveStatus& live) {
    // Fails to compile if a band index is past the record's bins.
    static_assert(kBand < lnk::StatusRecord::kWorkTimeBins);
    // Band 1 is skipped in kLiveFields, so WorkTimeDim10 reads band 2 and WorkTimeFull reads band
    // 11.
    return HoursText(live.status.workTime[kBand]);
}

// The full dialog's refreshed fields in dialog order. The 1-9 % band has no
// field of its own; it only counts in the total.
constexpr LiveField kLiveFields[] = {
    {StatusField::WorkMode,
     [](const LuminaireStatusData&, const LiveStatus& l) {
         return std::string(WorkModeText(l.status.workMode));
     }},
    {StatusField::InstallationDate,
     [](const LuminaireStatusData&, const LiveStatus& l) {
         // StatusDialog fills this from the date read on opening, not from the polled luminaire.
         return l.installation.Format(kDateFormat.data());
     }},
    {StatusField::LastChangeDate,
     [](const LuminaireStatusData&, const LiveStatus& l) {
         return l.status.lastChange.Format(kDateFormat.data());
     }},
    {StatusField::SlaveLuminaires,
     [](const LuminaireStatusData&, const LiveStatus& l) {
         const uint8_t drivers = l.status.daliDrivers;
         // Drivers past the first count as slaves: 3 drivers show "2"; 0 shows "0" instead of
         // wrapping below zero.
         return Printf("%u", drivers == 0 ? 0u : drivers - 1u);
     }},
    {StatusField::TotalWorkTime,
     [](const LuminaireStatusData&, const LiveStatus& l) {
         return HoursText(l.status.TotalWorkTime());
     }},
    {StatusField::TimeInPir, [](const LuminaireStatusData&,
                                const LiveStatus& l) { return HoursText(l.status.pirModeTime); }},
    {StatusField::TimeInDls, [](const LuminaireStatusData&,
                                const LiveStatus& l) { return HoursText(l.status.dlsModeTime); }},
    {StatusField::TimeInFix, [](const LuminaireStatusData&,
                                const LiveStatus& l) { return HoursText(l.status.fixModeTime); }},
    {StatusField::PirActivations,
     [](const LuminaireStatusData&, const LiveStatus& l) {
         return Printf("%u", l.status.pirActivations);
     }},
    {StatusField::DlsActivations,
     [](const LuminaireStatusData&, const LiveStatus& l) {
         return Printf("%u", l.status.dlsActivations);
     }},
    {StatusField::TotalEnergy,
     [](const LuminaireStatusData& d, const LiveStatus& l) {
         // The factory record's offset turns the counter into energy since installation.
         return EnergyText(l.status.TotalEnergy(), d.energyOffsetWh);
     }},
    {StatusField::WorkTimeOff, &BandHours<0>},
    {StatusField::WorkTimeDim10, &BandHours<2>},
    {StatusField::WorkTimeDim20, &BandHours<3>},
    {StatusField::WorkTimeDim30, &BandHours<4>},
    {StatusField::WorkTimeDim40, &BandHours<5>},
    {StatusField::WorkTimeDim50, &BandHours<6>},
    {StatusField::WorkTimeDim60, &BandHours<7>},
    {StatusField::WorkTimeDim70, &BandHours<8>},
    {StatusField::WorkTimeDim80, &BandHours<9>},
    {StatusField::WorkTimeDim90, &BandHours<10>},
    {StatusField::WorkTimeFull, &BandHours<11>},
};

bool MasterSlave(uint8_t driverCount) {
    // Two or more DALI drivers; the driver texts then show the master-slave text whatever the
    // status.
    return driverCount >= 2;
}

}  // namespace

uint32_t StatusFieldLabelId(StatusField field) {
    const auto* found = std::find_if(std::begin(kLabels), std::end(kLabels),
                                     [field](const FieldLabel& l) { return l.field == field; });
    // 0 only for a field missing from kLabels.
    return found != std::end(kLabels) ? found->labelId : 0;
}

std::string FirmwareVersionText(const std::string& firmware, bool incompatible) {
    return incompatible ? firmware + StringTable::Load(ids::kIncompatibleSuffix) : firmware;
}

bool DescriptionNeedsScrollBar(std::string_view description) {
    const auto breaks = std::count(description.begin(), description.end(), '\n');
    return breaks + 1 > kLinesWithoutScrollBar;
}

std::string HoursText(uint64_t seconds) {
    // Integer division drops the remainder: 7199 s gives "1", 3599 s gives "0".
    return Printf("%llu", static_cast<unsigned long long>(seconds / 3600));
}

std::string EnergyText(uint64_t totalWh, uint64_t offsetWh) {
    // Compared before subtracting because the values are unsigned: total 125400 Wh with offset
    // 5000 Wh gives 120400 / 1000 = "120"; offset 130000 gives "0".
    const uint64_t kwh = totalWh < offsetWh ? 0 : (totalWh - offsetWh) / 1000;
    return Printf("%llu", static_cast<unsigned long long>(kwh));
}

std::string DriverStatusText(uint8_t driverCount, int driverStatus) {
    // Checked first, so with two or more drivers even a read-error status shows the master-slave
    // text.
    if (MasterSlave(driverCount)) {
        return StringTable::Load(ids::kDriverMasterSlave);
    }
    if (driverStatus == dali::kDriverStatusReadError) {
        return StringTable::Load(ids::kDriverReadError);
    }
    // Any non-zero status is an error here; 0x10 is an error here and too high in the temperature
    // field.
    return StringTable::Load(driverStatus != 0 ? ids::kStatusError : ids::kStatusOk);
}

std::string DriverTemperatureText(uint8_t driverCount, int driverStatus) {
    if (MasterSlave(driverCount)) {
        return StringTable::Load(ids::kDriverMasterSlave);
    }
    if (driverStatus == dali::kDriverStatusReadError) {
        return StringTable::Load(ids::kDriverReadError);
    }
    // Only the temperature bit counts: status 0x01 is an error in DriverStatusText but OK here.
    return StringTable::Load((driverStatus & kTemperatureBit) != 0 ? ids::kTemperatureTooHigh
                                                                   : ids::kStatusOk);
}

std::vector<StatusFieldText> BasicStatusTexts(const LuminaireStatusData& data) {
    const lnk::StatusRecord& s = data.status;
    // Basic fields come only from the read data, so they stay as read while the dialog lives.
    return {
        {StatusField::FirmwareVersion, FirmwareVersionText(data.firmwareText, data.incompatible)},
        {StatusField::Name, data.name},
        {StatusField::Description, data.description},
        {StatusField::WorkMode, std::string(WorkModeText(s.workMode))},
        {StatusField::OperatingHours, HoursText(s.TotalWorkTime())},
        {StatusField::DriverStatus, DriverStatusText(s.daliDrivers, data.driverStatus)},
        {StatusField::Temperature, DriverTemperatureText(s.daliDrivers, data.driverStatus)},
        {StatusField::PowerConsumption, EnergyText(s.TotalEnergy(), data.energyOffsetWh)},
    };
}

// Written once, by StatusDialog::OpenFull, before the live fields.
std::vector<StatusFieldText> FullStatusHeader(const LuminaireStatusData& data) {
    return {
        {StatusField::FirmwareVersion, FirmwareVersionText(data.firmwareText, data.incompatible)},
        {StatusField::Name, data.name},
        {StatusField::Description, data.description},
    };
}

std::vector<StatusFieldText> FullStatusTexts(const LuminaireStatusData& data,
                                             const LiveStatus& live) {
    std::vector<StatusFieldText> texts;
    // One text per kLiveFields entry, in its order.
    texts.reserve(std::size(kLiveFields));
    for (const LiveField& f : kLiveFields) {
        // An invalid status gives empty texts; through the field cache, a change from valid to
        // invalid clears the fields once and sends nothing more.
        texts.push_back({f.field, live.valid ? f.text(data, live) : std::string()});
    }
    return texts;
}

}  // namespace ops
