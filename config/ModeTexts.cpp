/*
 * Maps work-mode codes and scheduler entry modes to display strings. Each lookup scans a small
 * constexpr table and loads the matching string-table id. Work modes carry two ids, one for list
 * columns and one for the editor's choice. Codes with no row fall back differently per function:
 * the unused text, an empty string, or the FIX text.
 */
#include "config/ModeTexts.h"

#include <array>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/CLuminaireConfig.h"

namespace config {

namespace {

// For FIX and DLS+PIR the list id and the choice id are the same; the other modes use a separate
// choice id.
struct WorkModeText {
    uint8_t code;
    uint32_t listId;
    uint32_t choiceId;
};

constexpr std::array kWorkModes = {
    WorkModeText{work_mode::kFix, app::ids::kWorkModeFix, app::ids::kWorkModeFix},
    WorkModeText{work_mode::kPir, app::ids::kWorkModePir, app::ids::kWorkModePirOnly},
    WorkModeText{work_mode::kScheduler, app::ids::kWorkModeSchedulerList,
                 app::ids::kWorkModeScheduler},
    WorkModeText{work_mode::kDls, app::ids::kWorkModeDls, app::ids::kWorkModeDlsOnly},
    WorkModeText{work_mode::kDlsPir, app::ids::kWorkModeDlsPir, app::ids::kWorkModeDlsPir},
};

struct EntryModeText {
    uint8_t mode;
    uint32_t id;
};

constexpr std::array kEntryModes = {
    EntryModeText{entry_mode::kPir, app::ids::kWorkModePir},
    EntryModeText{entry_mode::kDls, app::ids::kWorkModeDls},
    EntryModeText{entry_mode::kOff, app::ids::kEntryModeOff},
};

// Returns a pointer into the static table, which stays valid, or nullptr when no row has the code.
const WorkModeText* FindWorkMode(uint8_t code) {
    for (const auto& m : kWorkModes) {
        if (m.code == code) {
            return &m;
        }
    }
    return nullptr;
}

}  // namespace

std::string ModeTexts::WorkModeList(uint8_t code) {
    const WorkModeText* m = FindWorkMode(code);
    return app::StringTable::Load(m != nullptr ? m->listId : app::ids::kWorkModeUnused);
}

std::string ModeTexts::WorkModeChoice(uint8_t code) {
    const WorkModeText* m = FindWorkMode(code);
    return m != nullptr ? app::StringTable::Load(m->choiceId) : std::string();
}

std::string ModeTexts::EntryMode(uint8_t mode) {
    for (const auto& m : kEntryModes) {
        if (m.mode == mode) {
            return app::StringTable::Load(m.id);
        }
    }
    // Every mode absent from the table, kFix and kEmpty included, reads as the FIX text.
    return app::StringTable::Load(app::ids::kWorkModeFix);
}

std::string ModeTexts::EntryLevel(const SchedulerTable& table, int row, int i) {
    // row and i index std::array with [], so both must lie in 0..7.
    if (table.mode[row][i] != entry_mode::kFix) {
        return "-";
    }
    return std::to_string(table.level[row][i]);
}

}  // namespace config
