#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/MessageBoxService.h"
#include "ops/ServiceFileWriter.h"
#include "ops/luminaires/GateTable.h"
#include "ops/ports/Ports.h"
#include "ops/ports/ProgressWindows.h"

namespace lnk {
class LuminaireRegistry;
}  // namespace lnk

namespace ops {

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
    // Refused below level 2, warned below 4: by ReadSerial, the first step on
    // the luminaire; Write only re-checks the refusal.
    static constexpr Gate kGate = GateOf(GatedAction::ServiceFile);

    // The whole menu handler once the page has let the one selected
    // luminaire through: the version gate, `z`, the question,
    // the save dialog (suggesting the luminaire's name and today), the file
    // under its wait window with the message of the result, and the row
    // refreshed. Nothing when it stopped before writing.
    static std::optional<ServiceFileWriter::Result> Run(lnk::LuminaireRegistry& registry, int index,
                                                        const Ports& ports);

    // The version gate, then the sensor serial number (`z`, reporting
    // errors). Empty when the flow stops: the gate refused it, the request
    // failed (already reported) or the luminaire wants a login (said here).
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
                                           ProgressWindows& windows, app::OwnerWindow owner);
};

}  // namespace ops
