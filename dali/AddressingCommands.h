#pragma once

#include <cstdint>

#include "link/CommandResult.h"

namespace lnk {
class LuminaireRegistry;
}

namespace dali {

// The two commands of the driver addressing procedure, in the registry's
// command pattern (no wait cursor, link errors reported).
//
//   if (StartAddressing(registry, i, 3).Answered()) {
//       ProcedureProgress p;
//       auto r = QueryProgress(registry, i, p);  // r.code: 0 = no error so far
//   }

inline constexpr uint8_t kStartAddressingCommand = 'D';

// `D` with the expected number of drivers. Done means the luminaire started.
lnk::CommandResult StartAddressing(lnk::LuminaireRegistry& registry, int index,
                                   uint8_t driverCount);

// What `p` reports of the luminaire's running procedure.
struct ProcedureProgress {
    uint16_t progress = 0;  // 0.1 %, 1000 = finished; sent as the luminaire has it
    uint8_t procedure = 0;
};

// `p` (the registry's progress wrapper): Done with the procedure's result
// code in `code` (0 = no error so far) and `progress` filled in; Failed when
// the answer is shorter than its layout.
lnk::CommandResult QueryProgress(lnk::LuminaireRegistry& registry, int index,
                                 ProcedureProgress& progress);

}  // namespace dali
