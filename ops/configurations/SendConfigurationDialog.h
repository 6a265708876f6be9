#pragma once

#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "config/ConfigLibrary.h"
#include "ops/configurations/ConfigListRows.h"

namespace ops {

class Dialogs;

// A selected row of the luminaires list: its registry index and the texts
// of its first three columns, top to bottom as the list shows them.
struct SelectedLuminaire {
    int index = -1;
    std::string number;
    std::string name;
    std::string communication;
    bool operator==(const SelectedLuminaire&) const = default;
};

// The Qt-free half of "Send configuration to luminaires" (CDlgSendCfg): the
// library to choose from, the luminaires it will go to, a read-only look at
// a configuration, and OK, which hands back a copy of the chosen one.
//
//   SendConfigurationDialog d(library, selected);
//   d.Select(2);
//   if (d.Ok(boxes, owner)) send(d.Result());
class SendConfigurationDialog {
public:
    SendConfigurationDialog(config::ConfigLibrary& library,
                            std::vector<SelectedLuminaire> luminaires);

    std::string Title() const;
    const std::vector<ConfigRow>& Configurations() const { return rows_; }
    const std::vector<SelectedLuminaire>& Luminaires() const { return luminaires_; }

    int Selected() const { return selected_; }
    void Select(int row);

    // A double click: the selected configuration in a view-only editor.
    // Nothing the viewer does reaches the library.
    void View(Dialogs& dialogs);

    // OK: copies the selected configuration into Result(); without a
    // selection asks for one and stays open.
    [[nodiscard]] bool Ok(app::MessageBoxService& boxes, app::OwnerWindow owner);
    const config::CLuminaireConfig& Result() const { return result_; }

private:
    config::ConfigLibrary& library_;
    std::vector<SelectedLuminaire> luminaires_;
    std::vector<ConfigRow> rows_;
    int selected_ = -1;
    config::CLuminaireConfig result_;
};

}  // namespace ops
