/*
 * Keeps the read data fixed and builds the full dialog's texts from the luminaire the registry
 * holds now, through a field cache so each refresh returns only the fields that changed.
 */
#include "ops/status/StatusDialog.h"

#include <utility>

#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace ops {

StatusDialog::StatusDialog(lnk::LuminaireRegistry& registry, LuminaireStatusData data)
    : registry_(registry), data_(std::move(data)) {}

LiveStatus StatusDialog::Live() const {
    LiveStatus live;
    // A luminaire no longer in the registry leaves valid false, so every live field becomes empty.
    if (const lnk::CCommunicationLuminaire* lum = registry_.At(data_.index)) {
        live.valid = lum->statusValid;
        live.status = lum->Status();
        live.installation = data_.installation;  // read when the dialog opened
    }
    return live;
}

std::vector<StatusFieldText> StatusDialog::OpenFull() {
    // A fresh cache treats the new window as all empty, so every non-empty field is returned once.
    shown_ = StatusFieldCache();
    std::vector<StatusFieldText> texts = shown_.Changed(FullStatusHeader(data_));
    for (auto& f : Refresh()) {
        texts.push_back(std::move(f));
    }
    return texts;
}

std::vector<StatusFieldText> StatusDialog::Refresh() {
    return shown_.Changed(FullStatusTexts(data_, Live()));
}

std::vector<WorkTimeBand> StatusDialog::LiveChart() const {
    const LiveStatus live = Live();
    return WorkTimeBands(live.valid ? live.status : lnk::StatusRecord{});
}

}  // namespace ops
