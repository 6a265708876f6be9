#pragma once

#include "link/CommandResult.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// Whether a reporting read gave an answer to go on with. A refusal shows
// "You can't execute this operation..." with the luminaire's name; a
// failure the link did not report itself (an answer too short for its
// layout) shows the communication error, so that no read fails silently.
//
//   if (!UsableRead(registry.ReadStatus(i, true, true), registry, i, ports)) return;
[[nodiscard]] bool UsableRead(const lnk::CommandResult& result, lnk::LuminaireRegistry& registry,
                              int index, const Ports& ports);

}  // namespace ops
