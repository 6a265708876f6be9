#pragma once

#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "config/ConfigLibrary.h"
#include "ops/configurations/ConfigListRows.h"
#include "ops/ports/FileChooser.h"

namespace ops {

class Dialogs;

// Which of the page's buttons can be pressed ("Add" and "Load from file"
// always can).
struct ConfigPageButtons {
    bool edit = false;
    bool remove = false;
    bool saveInFile = false;
    bool operator==(const ConfigPageButtons&) const = default;
};

// The Qt-free half of the "Defined configurations" page (CDlgMainTab2): the
// library's rows and selection, and Add, Edit, Remove, "Save in file" and
// "Load from file". The library is saved after every change it makes, and
// the rows are rebuilt from it, so their order is always the library's.
//
//   ConfigurationsPage page(library, boxes, dialogs, files);
//   page.Refresh();
//   page.Select(2);
//   page.Edit();        // the editor; on OK the record moves to the top
class ConfigurationsPage {
public:
    ConfigurationsPage(config::ConfigLibrary& library, app::MessageBoxService& boxes,
                       Dialogs& dialogs, FileChooser& files);

    // The window that owns the page's message boxes.
    void SetOwner(app::OwnerWindow owner) { owner_ = owner; }

    // The file dialogs' request for *.cfg files.
    static FileRequest SaveRequest();
    static FileRequest LoadRequest();

    // Rebuilds the rows from the library and selects the first.
    void Refresh();
    const std::vector<ConfigRow>& Rows() const { return rows_; }
    int Selected() const { return selected_; }
    // -1 or a row out of range clears the selection.
    void Select(int row);
    ConfigPageButtons Buttons() const;

    // Each returns true when it changed the library.
    bool Add();
    // "Edit" and a double click; the factory configuration opens view only.
    bool Edit();
    bool Remove();
    // "Save in file": exports the selected configuration. True when written.
    bool SaveInFile();
    bool LoadFromFile();

private:
    // The selected record, or null after telling the user to select one.
    const config::CLuminaireConfig* SelectedRecord();

    config::ConfigLibrary& library_;
    app::MessageBoxService& boxes_;
    Dialogs& dialogs_;
    FileChooser& files_;
    app::OwnerWindow owner_ = nullptr;
    std::vector<ConfigRow> rows_;
    int selected_ = -1;
};

}  // namespace ops
