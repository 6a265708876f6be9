#pragma once

#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// "Rescan for luminaires": asks first when the list has rows, stops the
// selection signals, empties the list and runs the scan under the rescan
// window; a completed scan reads status and name of every connected
// luminaire and fills the list again. A cancelled scan leaves the list
// empty and the page busy until a later scan completes.
class RescanAction {
public:
    // True when a scan completed and the list was filled again.
    static bool Run(lnk::LuminaireRegistry& registry, const Ports& ports);

    // After a completed scan, with the wait cursor: `e` and then `o` of
    // every luminaire connected in this scan, silently; a name read keeps
    // the luminaire's name, a failure leaves the old one.
    static void LoadConnected(lnk::LuminaireRegistry& registry);
};

}  // namespace ops
