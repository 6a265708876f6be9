/*
 * Gates, shows and runs the addressing procedure for one luminaire; PressOk keeps each run's
 * result in last_, so LastResult can tell how it ended.
 */
#include "ops/maintenance/AddressingDialog.h"

#include "link/LuminaireRegistry.h"
#include "ops/luminaires/LuminaireGate.h"

namespace ops {

AddressingDialog::AddressingDialog(lnk::LuminaireRegistry& registry, int index,
                                   app::OwnerWindow owner)
    : registry_(registry), index_(index), owner_(owner) {}

bool AddressingDialog::PressOk(uint8_t driverCount, app::Progress& bar) {
    // A count of 0 or 8 and above returns false without building a procedure, and last_ keeps any
    // earlier run's result.
    if (driverCount < 1 || driverCount > kMostDrivers) {
        return false;
    }
    dali::AddressingProcedure procedure(registry_, index_, bar, owner_);
    last_ = procedure.Run(driverCount);
    return last_->outcome == dali::AddressingProcedure::Outcome::Succeeded;
}

bool AddressingFlow::Run(lnk::LuminaireRegistry& registry, int index, const Ports& ports) {
    if (!LuminaireGate::Pass(registry, index, GateOf(GatedAction::Addressing), ports)) {
        return false;
    }
    AddressingDialog dialog(registry, index, ports.list.Owner());
    const bool succeeded = ports.dialogs.RunAddressing(dialog);
    // The row is refreshed whatever the dialog ended with.
    ports.list.RefreshLuminaire(index);
    return succeeded;
}

}  // namespace ops
