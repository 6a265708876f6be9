/*
 * Keeps the configurations page's rows, built from the shared library, and a selected row index,
 * where -1 means none. Every action finds its record through rows_[selected_].libraryIndex, so
 * after any library change Refresh must rebuild the rows before that index is used again. Add and
 * Edit insert the editor's result at the front of the library; Remove deletes the row's record.
 * Each of them then refreshes and saves the library. Export and import go through the FileChooser,
 * and a message box reports the outcome.
 */
#include "ops/configurations/ConfigurationsPage.h"

#include <algorithm>
#include <memory>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/ConfigStore.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "ops/ports/Dialogs.h"
#include "ops/ports/FileFilters.h"

namespace ops {

namespace {

constexpr const char* kConfigExtension = "cfg";

}  // namespace

ConfigurationsPage::ConfigurationsPage(config::ConfigLibrary& library,
                                       app::MessageBoxService& boxes, Dialogs& dialogs,
                                       FileChooser& files)
    : library_(library), boxes_(boxes), dialogs_(dialogs), files_(files) {}

FileRequest ConfigurationsPage::SaveRequest() {
    return FileRequest{app::StringTable::Load(app::ids::kSaveConfigTitle),
                       FileFiltersFromId(app::ids::kConfigFileFilter), kConfigExtension};
}

FileRequest ConfigurationsPage::LoadRequest() {
    return FileRequest{app::StringTable::Load(app::ids::kLoadConfigTitle),
                       FileFiltersFromId(app::ids::kConfigFileFilter), kConfigExtension};
}

void ConfigurationsPage::Refresh() {
    rows_ = ConfigRows(library_);
    // After a rebuild the first row is selected. That is the record Add or Edit has just put at
    // the front.
    selected_ = rows_.empty() ? -1 : 0;
}

void ConfigurationsPage::Select(int row) {
    selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

ConfigPageButtons ConfigurationsPage::Buttons() const {
    if (selected_ < 0) {
        return {};
    }
    // The factory configuration can't be removed, but it can still be opened and saved to a file.
    const bool factory = library_.At(rows_[selected_].libraryIndex).IsFactory();
    return ConfigPageButtons{true, !factory, true};
}

const config::CLuminaireConfig* ConfigurationsPage::SelectedRecord() {
    if (selected_ < 0) {
        boxes_.ShowId(owner_, app::ids::kSelectConfiguration, app::MessageIcon::Error);
        return nullptr;
    }
    return &library_.At(rows_[selected_].libraryIndex);
}

bool ConfigurationsPage::Add() {
    // A new configuration starts from a default CLuminaireConfig with default editor options.
    ConfigEditorDialog editor(config::CLuminaireConfig(), library_, {});
    if (!dialogs_.EditConfiguration(editor)) {
        return false;
    }
    library_.InsertFront(std::make_unique<config::CLuminaireConfig>(editor.Result()));
    Refresh();
    config::SaveConfigLibrary(library_, boxes_, owner_);
    return true;
}

bool ConfigurationsPage::Edit() {
    if (library_.Empty()) {
        return false;
    }
    const config::CLuminaireConfig* record = SelectedRecord();
    if (record == nullptr) {
        return false;
    }
    ConfigEditorDialog editor(*record, library_, {.previousName = record->name});
    if (!dialogs_.EditConfiguration(editor)) {
        return false;
    }
    // The editor may have removed another configuration of the chosen name,
    // so the record is found again by identity, not by its old index.
    const int at = library_.IndexOf(record);
    // If the record is no longer in the library, the edit is dropped and the rows are rebuilt from
    // what remains.
    if (at < 0) {
        boxes_.ShowId(owner_, app::ids::kCriticalError, app::MessageIcon::Error);
        Refresh();
        return false;
    }
    // Take hands over ownership of the same object, which is overwritten and put back at the
    // front. Pointers to it therefore stay valid.
    std::unique_ptr<config::CLuminaireConfig> taken = library_.Take(static_cast<size_t>(at));
    *taken = editor.Result();
    library_.InsertFront(std::move(taken));
    Refresh();
    config::SaveConfigLibrary(library_, boxes_, owner_);
    return true;
}

bool ConfigurationsPage::Remove() {
    // SelectedRecord shows its own message when no row is selected.
    if (library_.Empty() || SelectedRecord() == nullptr) {
        return false;
    }
    if (boxes_.ShowId(owner_, app::ids::kRemoveConfigQuestion, app::MessageIcon::Question) !=
        app::MessageButton::Yes) {
        return false;
    }
    // selected_ still indexes the current rows here, because nothing has changed the library since
    // SelectedRecord was checked.
    library_.Remove(rows_[selected_].libraryIndex);
    Refresh();
    config::SaveConfigLibrary(library_, boxes_, owner_);
    return true;
}

bool ConfigurationsPage::SaveInFile() {
    if (library_.Empty()) {
        return false;
    }
    const config::CLuminaireConfig* record = SelectedRecord();
    if (record == nullptr) {
        return false;
    }
    const auto path = files_.ChooseSave(SaveRequest());
    if (!path) {
        return false;
    }
    if (!config::ExportConfiguration(*record, *path)) {
        boxes_.ShowId(owner_, app::ids::kConfigSaveErrors, app::MessageIcon::Error);
        return false;
    }
    boxes_.ShowId(owner_, app::ids::kConfigSaved, app::MessageIcon::Information);
    return true;
}

bool ConfigurationsPage::LoadFromFile() {
    const auto path = files_.ChooseOpen(LoadRequest());
    if (!path) {
        return false;
    }
    // The rows are rebuilt whether or not the import succeeded, and the message box reports which
    // it was.
    const bool loaded = config::ImportConfiguration(*path, library_, boxes_, owner_);
    Refresh();
    boxes_.ShowId(owner_, loaded ? app::ids::kConfigLoaded : app::ids::kConfigLoadErrors,
                  loaded ? app::MessageIcon::Information : app::MessageIcon::Error);
    return loaded;
}

}  // namespace ops
