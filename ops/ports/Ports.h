#pragma once

#include <cstdint>

#include "app/MessageBoxService.h"
#include "app/StopRequest.h"
#include "ops/ports/Dialogs.h"
#include "ops/ports/FileChooser.h"
#include "ops/ports/ListHost.h"
#include "ops/ports/ProgressWindows.h"

namespace ops {

// Everything a flow needs from the world around it: message boxes and
// questions, the dialogs as value-returning calls, the file chooser, the
// progress windows and the list page it runs on. The window binds its Qt
// classes; tests bind ScriptedPorts; a terminal binds TextPorts. A caller
// that can be stopped (Ctrl-C, a Stop button) gives its stop request; the
// flows read it between luminaire commands.
//
//   ops::Ports ports{boxes, dialogs, files, windows, listPage};
//   if (!ports.Ask(app::ids::kRescanQuestion)) return;
//   ports.Error(app::ids::kSelectLuminaire);
struct Ports {
    app::MessageBoxService& boxes;
    Dialogs& dialogs;
    FileChooser& files;
    ProgressWindows& progress;
    ListHost& list;
    const app::StopRequest& stop = app::StopRequest::Never();

    // Boxes owned by the list page, by string id or by formatted text.
    void Error(uint32_t id) const;
    void Warning(uint32_t id) const;
    void Information(uint32_t id) const;
    void ErrorText(const std::string& text) const;
    // A Yes/No question; true for Yes.
    [[nodiscard]] bool Ask(uint32_t id) const;
};

}  // namespace ops
