#pragma once

#include <cstdint>
#include <optional>

#include "app/Progress.h"
#include "dali/AddressingProcedure.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// "Addressing procedure" without its window: the number of drivers to
// expect (1..7) and OK, which runs the luminaire's procedure on the
// dialog's bar (range 0..1000) for up to 120 s and tells the outcome. The
// window closes with OK when PressOk returns true; otherwise it stays open
// so the engineer can choose another number and try again, or cancel.
//
//   if (dialog.PressOk(countBox.currentData(), bar)) accept();
class AddressingDialog {
public:
    static constexpr uint8_t kMostDrivers = 7;

    AddressingDialog(lnk::LuminaireRegistry& registry, int index, app::OwnerWindow owner);

    // True when the procedure succeeded. A number outside 1..7 sends nothing.
    bool PressOk(uint8_t driverCount, app::Progress& bar);
    // How the last run ended, once OK has been pressed.
    const std::optional<dali::AddressingProcedure::Result>& LastResult() const { return last_; }

private:
    lnk::LuminaireRegistry& registry_;
    const int index_;
    const app::OwnerWindow owner_;
    std::optional<dali::AddressingProcedure::Result> last_;
};

// Runs the addressing dialog for one luminaire whose firmware allows it
// (level 4; otherwise "Error - version incompatibility." and nothing
// sent), then refreshes its row. True when the procedure succeeded.
class AddressingFlow {
public:
    static bool Run(lnk::LuminaireRegistry& registry, int index, const Ports& ports);
};

}  // namespace ops
