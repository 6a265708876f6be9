/*
 * Turns configurations into readable name/value text and lists what differs between two.
 * DescribeConfiguration and CompareConfigurations walk the same kSettings table, so a setting
 * added there appears in both, written through ValueText by its Unit. Scheduler entries are
 * summarised by SchedulerEntrySummary and named by RowName. The spare bytes appear only in the
 * comparison.
 */
#include "config/ConfigDiff.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/ModeTexts.h"

namespace config {

namespace {

// How a compared value is written.
enum class Unit : uint8_t {
    WorkMode,  // "FIX", "DLS+PIR" ...
    Tenths,    // 0.1 % as "45.0 %"
    Seconds,   // 0.1 s as "12.0 s"
    Lux,
    Percent,  // whole percent
    YesNo,
};

// One row of the settings table: the label shown, how its value is written, and a getter that
// widens the field to uint32_t so every unit shares one formatter.
struct Setting {
    std::string_view name;
    Unit unit;
    uint32_t (*get)(const CLuminaireConfig&);
};

// Every value of the parameter block, in the order the editor shows them.
constexpr Setting kSettings[] = {
    {"Work mode", Unit::WorkMode, [](const CLuminaireConfig& c) -> uint32_t { return c.workMode; }},
    {"PIR on level", Unit::Tenths,
     [](const CLuminaireConfig& c) -> uint32_t { return c.pirOnLevel; }},
    {"PIR dim level", Unit::Tenths,
     [](const CLuminaireConfig& c) -> uint32_t { return c.pirDimLevel; }},
    {"PIR fade in", Unit::Seconds,
     [](const CLuminaireConfig& c) -> uint32_t { return c.pirFadeInTime; }},
    {"PIR delay", Unit::Seconds,
     [](const CLuminaireConfig& c) -> uint32_t { return c.pirDelayTime; }},
    {"PIR fade out", Unit::Seconds,
     [](const CLuminaireConfig& c) -> uint32_t { return c.pirFadeOutTime; }},
    {"PIR off allowed", Unit::YesNo,
     [](const CLuminaireConfig& c) -> uint32_t { return c.pirOffAllowed; }},
    {"PIR sensitivity", Unit::Percent,
     [](const CLuminaireConfig& c) -> uint32_t { return c.pirSensitivity; }},
    {"DLS on level", Unit::Tenths,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsOnLevel; }},
    {"DLS dim level", Unit::Tenths,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsDimLevel; }},
    {"DLS fade time", Unit::Seconds,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsFadeTime; }},
    {"DLS delay", Unit::Seconds,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsDelayTime; }},
    {"DLS off allowed", Unit::YesNo,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsOffAllowed; }},
    {"DLS threshold on level", Unit::Lux,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsOnThreshold; }},
    {"DLS threshold dim level", Unit::Lux,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsDimThreshold; }},
    {"DLS follower", Unit::Lux,
     [](const CLuminaireConfig& c) -> uint32_t { return c.dlsFollowerLevel; }},
    {"FIX level", Unit::Tenths, [](const CLuminaireConfig& c) -> uint32_t { return c.fixLevel; }},
    {"Maximal light power", Unit::Percent,
     [](const CLuminaireConfig& c) -> uint32_t { return c.maxLightPower; }},
};

// Indexed by scheduler row: row 0 is Sunday, through row 6 Saturday.
constexpr uint32_t kDayIds[] = {app::ids::kSunday,    app::ids::kMonday,   app::ids::kTuesday,
                                app::ids::kWednesday, app::ids::kThursday, app::ids::kFriday,
                                app::ids::kSaturday};

// The second argument is always passed and ignored by printf when the pattern uses one; text
// longer than 31 characters is cut by snprintf.
std::string Format(const char* pattern, uint32_t a, uint32_t b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string ValueText(Unit unit, uint32_t v) {
    switch (unit) {
        case Unit::WorkMode:
            return ModeTexts::WorkModeList(static_cast<uint8_t>(v));
        case Unit::Tenths:
            // 455 tenths becomes "45.5 %": the whole part, then the single tenths digit.
            return Format("%u.%u %%", v / 10, v % 10);
        case Unit::Seconds:
            return Format("%u.%u s", v / 10, v % 10);
        case Unit::Lux:
            return Format("%u lx", v);
        case Unit::Percent:
            return Format("%u %%", v);
        case Unit::YesNo:
            return v != 0 ? "yes" : "no";
    }
    // Reached only for a value outside the listed units.
    return {};
}

std::string SpareText(const std::array<uint8_t, 6>& spare) {
    std::string text;
    for (const uint8_t b : spare) {
        // No space before the first byte: {1, 2, 0, 0, 0, 255} gives "01 02 00 00 00 FF".
        text += Format(text.empty() ? "%02X" : " %02X", b);
    }
    return text;
}

std::string RowName(int row) {
    // Rows past the seven days get a 1-based number, so row 7 reads "row 8".
    if (row < static_cast<int>(std::size(kDayIds))) {
        return app::StringTable::Load(kDayIds[row]);
    }
    return Format("row %u", static_cast<uint32_t>(row + 1));
}

bool SameEntry(const SchedulerTable& a, const SchedulerTable& b, int row, int i) {
    const uint8_t mode = a.mode[row][i];
    if (mode != b.mode[row][i]) {
        return false;
    }
    // Free entries match whatever hour, minute or level they still hold, since none of it is
    // shown.
    if (mode == entry_mode::kEmpty) {
        return true;
    }
    // The level counts only for FIX entries; two DLS entries at 06:00 with different levels are
    // equal.
    return a.hour[row][i] == b.hour[row][i] && a.minute[row][i] == b.minute[row][i] &&
           (mode != entry_mode::kFix || a.level[row][i] == b.level[row][i]);
}

}  // namespace

// A FIX entry at 6:30 with level 40 reads "06:30 " plus the ModeTexts name, then " 40 %".
std::string SchedulerEntrySummary(const SchedulerTable& table, int row, int entry) {
    const uint8_t mode = table.mode[row][entry];
    if (mode == entry_mode::kEmpty) {
        return "free";
    }
    std::string text = Format("%02u:%02u ", table.hour[row][entry], table.minute[row][entry]);
    text += ModeTexts::EntryMode(mode);
    if (mode == entry_mode::kFix) {
        text += Format(" %u %%", table.level[row][entry]);
    }
    return text;
}

std::vector<ConfigSetting> DescribeConfiguration(const CLuminaireConfig& cfg) {
    std::vector<ConfigSetting> settings;
    // Every setting is listed, whether or not it holds its default.
    for (const Setting& s : kSettings) {
        settings.push_back({std::string(s.name), ValueText(s.unit, s.get(cfg))});
    }
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        std::string entries;
        for (int i = 0; i < SchedulerTable::kEntries; ++i) {
            if (cfg.scheduler.mode[row][i] != entry_mode::kEmpty) {
                entries +=
                    (entries.empty() ? "" : ", ") + SchedulerEntrySummary(cfg.scheduler, row, i);
            }
        }
        // A row holding only free entries is left out; the others list their entries in slot
        // order, comma-separated.
        if (!entries.empty()) {
            settings.push_back({"Scheduler " + RowName(row), entries});
        }
    }
    return settings;
}

std::vector<ConfigDifference> CompareConfigurations(const CLuminaireConfig& before,
                                                    const CLuminaireConfig& after) {
    // Each changed setting gives one difference with both values in its unit's text; the spare
    // bytes are compared as one block.
    std::vector<ConfigDifference> differences;
    for (const Setting& s : kSettings) {
        const uint32_t a = s.get(before);
        const uint32_t b = s.get(after);
        if (a != b) {
            differences.push_back(
                {std::string(s.name), ValueText(s.unit, a), ValueText(s.unit, b)});
        }
    }
    if (before.spare != after.spare) {
        differences.push_back({"Spare bytes", SpareText(before.spare), SpareText(after.spare)});
    }
    for (int row = 0; row < SchedulerTable::kRows; ++row) {
        for (int i = 0; i < SchedulerTable::kEntries; ++i) {
            // Entries are compared slot by slot, so an entry moved to another slot reports two
            // differences, each labelled like "Scheduler <day>, entry 3".
            if (!SameEntry(before.scheduler, after.scheduler, row, i)) {
                differences.push_back({"Scheduler " + RowName(row) +
                                           Format(", entry %u", static_cast<uint32_t>(i + 1)),
                                       SchedulerEntrySummary(before.scheduler, row, i),
                                       SchedulerEntrySummary(after.scheduler, row, i)});
            }
        }
    }
    return differences;
}

}  // namespace config
