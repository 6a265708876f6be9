#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/MessageBoxService.h"
#include "ops/ServiceFileWriter.h"

namespace lnk {
class LuminaireRegistry;
class ProgressWindow;
}  // namespace lnk

namespace ops {

// Makes the wait window a service file is written under (the Qt page's
// modeless window; tests script it).
class WaitWindowFactory {
public:
    virtual ~WaitWindowFactory() = default;
    // A shown window with its progress range and text, or null when it can't
    // be made.
    virtual std::unique_ptr<lnk::ProgressWindow> Create(int range, const std::string& text) = 0;
};

// The luminaire steps of the "Service file" menu item, without its dialogs:
// the menu handler checks the selection and version, then
//
//   auto serial = ReadServiceSerial(registry, i, page);          // `z`
//   if (!serial) { refresh row; return; }
//   ask the question, choose the file ...
//   WriteServiceFile(registry, i, *serial, path, waitWindows, page);  // `e`, file
//   refresh row;
//
// Messages go through the registry's message boxes.
class ServiceFileFlow {
public:
    // The sensor serial number (`z`, reporting errors). Empty when the flow
    // stops: the request failed (already reported) or the luminaire wants a
    // login (said here).
    static std::optional<std::string> ReadSerial(lnk::LuminaireRegistry& registry, int index,
                                                 app::OwnerWindow owner);

    // Reads the status (`e`, wait cursor, reporting), writes the file under a
    // wait window sized for the luminaire's drivers and closes with the
    // message of the result. The file is saved atomically by the writer, so
    // an error or a cancel leaves no partial file and never removes an older
    // file of that name.
    static ServiceFileWriter::Result Write(lnk::LuminaireRegistry& registry, int index,
                                           const std::string& serial,
                                           const std::filesystem::path& path,
                                           WaitWindowFactory& windows, app::OwnerWindow owner);
};

}  // namespace ops
