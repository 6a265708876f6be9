#pragma once

#include "link/CommandResult.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// Whether a reporting read gave an answer to go on with. A refusal shows
// "You can't execute this operation..." with the luminaire's name; a
// failure nobody has reported yet shows the communication error, so that no
// read fails silently and none is told twice.
//
//   const auto status = registry.ReadStatus(i, lnk::kWaitCursorAndReport);
//   if (!UsableRead(status.result, registry, i, ports)) return;
[[nodiscard]] bool UsableRead(const lnk::CommandResult& result, lnk::LuminaireRegistry& registry,
                              int index, const Ports& ports);

}  // namespace ops
