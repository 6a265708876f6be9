/*
 * Gives a luminaire a progress bar keyed by its registry index, labelled with its name, or with
 * the index itself when the registry has no luminaire there.
 */
#include "cli/RunContext.h"

#include "app/Progress.h"
#include "cli/ProgressBoard.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace cli {

std::unique_ptr<app::Progress> RunContext::Bar(int index) const {
    const auto* lum = registry.At(index);
    return progress.Make(index, lum != nullptr ? lum->Name() : std::to_string(index));
}

}  // namespace cli
