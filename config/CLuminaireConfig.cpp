/*
 * Gives a configuration its defaults and its factory form, checks it against a luminaire's
 * sensors, and moves it to and from the archive byte layout. The writer and the reader walk the
 * fields in one fixed order, so a field added to one must be added to the other at the same place.
 */
#include "config/CLuminaireConfig.h"

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/ArchiveString.h"
#include "config/Scheduler.h"

namespace config {

void CLuminaireConfig::SetDefaults() {
    // The default constructor calls SetDefaults, so the reset goes through the NoDefaults
    // constructor to avoid recursing; the name is moved aside and put back.
    std::string keptName = std::move(name);
    *this = CLuminaireConfig(NoDefaults{});
    name = std::move(keptName);
    // Member defaults leave the scheduler rows unset, so each row is reset here.
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        ResetRow(scheduler, row);
    }
    date = platform::DateTime::Now();
}

CLuminaireConfig CLuminaireConfig::MakeFactory() {
    CLuminaireConfig cfg;
    // The default constructor already gives FIX mode and a current date; only the flag, the name
    // and a 100 % level (1000 tenths) are added.
    cfg.factory = 1;
    cfg.name = app::StringTable::Load(app::ids::kFactoryConfigName);
    cfg.fixLevel = 1000;
    return cfg;
}

bool CLuminaireConfig::IsCompatible(bool dlsEnabled, bool pirEnabled) const {
    // DLS+PIR fails when either sensor is missing; entry modes are checked in every row and entry,
    // whether or not the row is used.
    if (!dlsEnabled && (workMode == work_mode::kDls || workMode == work_mode::kDlsPir)) {
        return false;
    }
    if (!pirEnabled && (workMode == work_mode::kPir || workMode == work_mode::kDlsPir)) {
        return false;
    }
    for (const auto& row : scheduler.mode) {
        for (const uint8_t mode : row) {
            if ((!dlsEnabled && mode == entry_mode::kDls) ||
                (!pirEnabled && mode == entry_mode::kPir)) {
                return false;
            }
        }
    }
    return true;
}

void CLuminaireConfig::Serialize(platform::ByteWriter& out) const {
    out.U8(factory);
    ArchiveString::Write(out, name);
    // The date goes as its status, then its day count, the pair the reader rebuilds.
    out.I32(static_cast<int32_t>(date.GetStatus())).F64(date.Days());
    out.U8(workMode);
    out.U16(pirOnLevel).U16(pirDimLevel).U8(pirOffAllowed);
    out.U16(pirFadeInTime).U16(pirDelayTime).U16(pirFadeOutTime);
    out.U16(dlsOnLevel).U16(dlsDimLevel).U8(dlsOffAllowed);
    out.U16(dlsOnThreshold).U16(dlsDimThreshold).U16(dlsFadeTime).U16(dlsDelayTime);
    out.U16(dlsFollowerLevel);
    out.Bytes(spare);
    out.U16(fixLevel);
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        for (int i = 0; i < SchedulerTable::kEntries; ++i) {
            out.U8(scheduler.hour[row][i])
                .U8(scheduler.minute[row][i])
                .U8(scheduler.mode[row][i])
                .U8(scheduler.level[row][i]);
        }
    }
    out.U8(pirSensitivity).U8(maxLightPower);
}

bool CLuminaireConfig::Serialize(platform::ByteReader& in) {
    // A scratch record with no clock read and no row reset, since every field is overwritten;
    // *this changes only after the final Ok check.
    CLuminaireConfig r(NoDefaults{});
    r.factory = in.U8();
    if (!ArchiveString::Read(in, r.name)) {
        return false;
    }
    // The status is kept as stored; a status this program does not know
    // reads as invalid rather than being trusted.
    const int32_t status = in.I32();
    // Any status number outside Valid..Null becomes Invalid, while the day count is still kept.
    const double days = in.F64();
    r.date = platform::DateTime(
        days, status >= platform::DateTime::Valid && status <= platform::DateTime::Null
                  ? static_cast<platform::DateTime::Status>(status)
                  : platform::DateTime::Invalid);
    r.workMode = in.U8();
    r.pirOnLevel = in.U16();
    r.pirDimLevel = in.U16();
    r.pirOffAllowed = in.U8();
    r.pirFadeInTime = in.U16();
    r.pirDelayTime = in.U16();
    r.pirFadeOutTime = in.U16();
    r.dlsOnLevel = in.U16();
    r.dlsDimLevel = in.U16();
    r.dlsOffAllowed = in.U8();
    r.dlsOnThreshold = in.U16();
    r.dlsDimThreshold = in.U16();
    r.dlsFadeTime = in.U16();
    r.dlsDelayTime = in.U16();
    r.dlsFollowerLevel = in.U16();
    for (uint8_t& b : r.spare) {
        b = in.U8();
    }
    r.fixLevel = in.U16();
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        for (int i = 0; i < SchedulerTable::kEntries; ++i) {
            r.scheduler.hour[row][i] = in.U8();
            r.scheduler.minute[row][i] = in.U8();
            r.scheduler.mode[row][i] = in.U8();
            r.scheduler.level[row][i] = in.U8();
        }
    }
    r.pirSensitivity = in.U8();
    r.maxLightPower = in.U8();
    // Reads are not checked one by one; this single check catches a payload cut short anywhere
    // after the name.
    if (!in.Ok()) {
        return false;
    }
    *this = std::move(r);
    return true;
}

}  // namespace config
