#pragma once

#include <cstdint>

#include "link/CommandResult.h"
#include "link/LuminaireRegistry.h"

namespace dali {

// The two commands of the driver addressing procedure, in the registry's
// command pattern (no wait cursor, link errors reported).
//
//   if (StartAddressing(registry, i, 3).Answered()) {
//       auto p = QueryProgress(registry, i);  // p.Code(): 0 = no error so far
//       if (p.Answered()) Move(p->progress);
//   }

inline constexpr uint8_t kStartAddressingCommand = 'D';

// `D` with the expected number of drivers. Done means the luminaire started.
lnk::CommandResult StartAddressing(lnk::LuminaireRegistry& registry, int index,
                                   uint8_t driverCount);

// What `p` reports of the luminaire's running procedure: progress in 0.1 %
// (1000 = finished; sent as the luminaire has it) and the procedure byte.
using ProcedureProgress = lnk::LuminaireRegistry::ProcedureProgress;

// `p` (the registry's progress wrapper): Done with the procedure's result
// code as its code (0 = no error so far) and the progress; Failed when the
// answer is shorter than its layout.
lnk::Read<ProcedureProgress> QueryProgress(lnk::LuminaireRegistry& registry, int index);

}  // namespace dali
