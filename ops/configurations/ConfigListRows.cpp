/*
 * Builds one list row per library entry, in library order. Each row is numbered from 1 and keeps
 * its library index, so a row can be mapped back to its record.
 */
#include "ops/configurations/ConfigListRows.h"

#include "config/ModeTexts.h"

namespace ops {

std::vector<ConfigRow> ConfigRows(const config::ConfigLibrary& library) {
    std::vector<ConfigRow> rows;
    for (size_t i = 0; i < library.Size(); ++i) {
        const config::CLuminaireConfig& cfg = library.At(i);
        rows.push_back(ConfigRow{std::to_string(i + 1), cfg.name, cfg.date.Format("%Y-%m-%d"),
                                 config::ModeTexts::WorkModeList(cfg.workMode), i});
    }
    return rows;
}

}  // namespace ops
