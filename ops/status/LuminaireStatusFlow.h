#pragma once

#include <optional>

#include "ops/ports/Ports.h"
#include "ops/status/StatusTexts.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// "Luminaire status" for the one selected luminaire: the version gate, the
// reads the dialogs show (`s` for the login check and the installation
// date, `t`, `o`, `b`, `e` and, with at most one driver, the two-stage
// driver status), then the status dialog, then the row is refreshed. The
// reads report their errors; after any failure the row is refreshed and no
// dialog opens.
//
//   LuminaireStatusFlow::Run(registry, index, page.SelectionLevel(), ports);
class LuminaireStatusFlow {
public:
    // Below this level nothing is read; below kFullLevel a warning first.
    static constexpr int kLowestLevel = 1;
    static constexpr int kFullLevel = 4;

    // True when the dialog was shown.
    static bool Run(lnk::LuminaireRegistry& registry, int index, int level, const Ports& ports);

    // The reads alone; nothing (the reason shown) when one failed.
    static std::optional<LuminaireStatusData> Read(lnk::LuminaireRegistry& registry, int index,
                                                   int level, const Ports& ports);
};

}  // namespace ops
