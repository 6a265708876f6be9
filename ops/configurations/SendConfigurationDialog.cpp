/*
 * Builds the configuration rows from the library once, at construction, so they don't follow later
 * library changes; the first row is selected by default. View opens the chosen record in a
 * view-only editor and ignores its outcome. Ok copies the record into result_, which Result
 * returns from then on.
 */
#include "ops/configurations/SendConfigurationDialog.h"

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "ops/ports/Dialogs.h"

namespace ops {

SendConfigurationDialog::SendConfigurationDialog(config::ConfigLibrary& library,
                                                 std::vector<SelectedLuminaire> luminaires)
    : library_(library), luminaires_(std::move(luminaires)), rows_(ConfigRows(library)) {
    selected_ = rows_.empty() ? -1 : 0;
}

std::string SendConfigurationDialog::Title() const {
    return app::StringTable::Load(app::ids::kSendConfigTitle);
}

void SendConfigurationDialog::Select(int row) {
    selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void SendConfigurationDialog::View(Dialogs& dialogs) {
    if (selected_ < 0 || library_.Empty()) {
        return;
    }
    const config::CLuminaireConfig& record = library_.At(rows_[selected_].libraryIndex);
    ConfigEditorDialog viewer(record, library_, {.viewOnly = true, .previousName = record.name});
    (void)dialogs.EditConfiguration(viewer);
}

bool SendConfigurationDialog::Ok(app::MessageBoxService& boxes, app::OwnerWindow owner) {
    if (selected_ < 0) {
        boxes.ShowId(owner, app::ids::kSelectConfiguration, app::MessageIcon::Error);
        return false;
    }
    // Until Ok succeeds, Result returns a default-constructed configuration.
    result_ = library_.At(rows_[selected_].libraryIndex);
    return true;
}

}  // namespace ops
