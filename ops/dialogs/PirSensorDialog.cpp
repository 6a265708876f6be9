/*
 * Keeps the PIR dialog's shown text in step with the registry's stored status. The constructor
 * takes the current text, Tick compares and replaces it, and Reset sends the reset, then rereads
 * the status and ticks once so the new value appears at once.
 */
#include "ops/dialogs/PirSensorDialog.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/WaitCursor.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace ops {

PirSensorDialog::PirSensorDialog(lnk::LuminaireRegistry& registry, int index, const Ports& ports)
    : registry_(registry), index_(index), ports_(ports), shown_(StoredText()) {}

std::string PirSensorDialog::StoredText() const {
    const lnk::CCommunicationLuminaire* lum = registry_.At(index_);
    // A null luminaire shows as an empty text.
    return lum != nullptr ? std::to_string(lum->Status().pirMaximum) : std::string();
}

bool PirSensorDialog::Tick() {
    std::string stored = StoredText();
    if (stored == shown_) {
        return false;
    }
    shown_ = std::move(stored);
    return true;
}

void PirSensorDialog::Reset() {
    const lnk::CommandResult reset = registry_.ResetPirMaximum(index_);
    // A failed reset leaves the shown text as it was.
    if (reset.Failed()) {
        return;
    }
    if (reset.NotLoggedIn()) {
        ports_.ErrorText(
            app::FormatMessageId(app::ids::kNotLoggedIn, {registry_.At(index_)->Name()}));
        return;
    }
    // The text is compared only after an answered status read; otherwise the next timer tick
    // catches any change.
    if (registry_.ReadStatus(index_, lnk::kWaitCursorAndReport).Answered()) {
        Tick();
    }
}

}  // namespace ops
