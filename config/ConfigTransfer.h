#pragma once

#include "config/CLuminaireConfig.h"
#include "link/CommandResult.h"

namespace lnk {
class LuminaireRegistry;
}

namespace config {

// The four commands that move a luminaire's active configuration to and from
// a record. Each runs one synchronous request on the luminaire at `index`
// and shows no message except the registry's one for a bad index, so the
// caller decides what to report. Every command returns Failed when nothing
// usable came back (bad index, failed transaction, an answer shorter than
// its layout), NotLoggedIn for answer flag 0x20, otherwise Done with the
// luminaire's result code (0 for `q`, which has none). A record is changed
// only by a Done answer.
//
//   CLuminaireConfig cfg;
//   if (ReadParameters(registry, i, cfg).Answered())
//       for (int row = 0; row < SchedulerTable::kRows; ++row) ReadSchedulerRow(registry, i, cfg,
//       row);

// `q`: every parameter-block field of the record, not its name, date,
// factory flag or scheduler.
lnk::CommandResult ReadParameters(lnk::LuminaireRegistry& registry, int index,
                                  CLuminaireConfig& record);

// `Q`: the record's parameter block.
lnk::CommandResult WriteParameters(lnk::LuminaireRegistry& registry, int index,
                                   const CLuminaireConfig& record);

// `x`: fills scheduler row `row` (0..7) whatever the result code, then sorts
// it. The code counts only when the answer flags mark one (0x02).
lnk::CommandResult ReadSchedulerRow(lnk::LuminaireRegistry& registry, int index,
                                    CLuminaireConfig& record, int row);

// `X`: row `row` (0..7) as it stands, empty entries included.
lnk::CommandResult WriteSchedulerRow(lnk::LuminaireRegistry& registry, int index,
                                     const CLuminaireConfig& record, int row);

}  // namespace config
