/*
 * Runs the service file steps for one luminaire. Run chains ReadSerial, the question, the save
 * dialog and Write, and it refreshes the luminaire's row on every path after the serial read
 * except a declined question. ReadSerial and Write pass the same gate, the second time without
 * warnings, and both report through the registry's message boxes. Write reads the status, sizes a
 * wait window from its driver count and hands both to ServiceFileWriter, then shows the message
 * for the result.
 */
#include "ops/ServiceFileFlow.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/ServiceFileName.h"
#include "ops/luminaires/LuminaireGate.h"
#include "platform/DateTime.h"

namespace ops {

std::optional<ServiceFileWriter::Result> ServiceFileFlow::Run(lnk::LuminaireRegistry& registry,
                                                              int index, const Ports& ports) {
    // A null from Checked ends the flow before anything else, without refreshing the row.
    const lnk::CCommunicationLuminaire* lum = registry.Checked(index);
    if (lum == nullptr) {
        return std::nullopt;
    }
    const app::OwnerWindow owner = ports.list.Owner();
    const auto serial = ReadSerial(registry, index, owner);
    if (!serial) {
        // A stop at the gate or the serial read still refreshes the row. Declining the question
        // below returns without a refresh.
        ports.list.RefreshLuminaire(index);
        return std::nullopt;
    }
    if (!ports.Ask(app::ids::kServiceFileQuestion)) {
        return std::nullopt;
    }
    // The suggested name combines the luminaire's name with the current day.
    const auto path =
        ports.files.ChooseSave(ServiceFileRequest(lum->Name(), platform::DateTime::Now()));
    if (!path) {
        ports.list.RefreshLuminaire(index);
        return std::nullopt;
    }
    const ServiceFileWriter::Result result =
        Write(registry, index, *serial, *path, ports.progress, owner);
    ports.list.RefreshLuminaire(index);
    return result;
}

std::optional<std::string> ServiceFileFlow::ReadSerial(lnk::LuminaireRegistry& registry, int index,
                                                       app::OwnerWindow owner) {
    // Here the gate may warn as well as refuse. Write passes it again with Warn::No.
    if (!LuminaireGate::Pass(registry, index, kGate, registry.Boxes(), owner)) {
        return std::nullopt;
    }
    const auto serial = registry.ReadSensorSerial(index);
    // Failure is checked first, so a failed request returns without a message of its own here.
    if (serial.Failed()) {
        return std::nullopt;
    }
    if (serial.NotLoggedIn()) {
        // The login refusal names the luminaire and is shown over the given owner window.
        registry.Boxes().ShowText(
            owner, app::FormatMessageId(app::ids::kNotLoggedIn, {registry.At(index)->Name()}),
            app::MessageIcon::Error);
        return std::nullopt;
    }
    return serial.value;
}

ServiceFileWriter::Result ServiceFileFlow::Write(lnk::LuminaireRegistry& registry, int index,
                                                 const std::string& serial,
                                                 const std::filesystem::path& path,
                                                 ProgressWindows& windows, app::OwnerWindow owner) {
    // Warn::No skips the warning ReadSerial already gave. The refusal is checked again after the
    // question and the save dialog.
    if (!LuminaireGate::Pass(registry, index, kGate, registry.Boxes(), owner,
                             LuminaireGate::Warn::No)) {
        return ServiceFileWriter::kFailed;
    }
    const auto status = registry.ReadStatus(index, lnk::kWaitCursorAndReport);
    // Only an answered status can size the wait window, so any other result fails the write.
    if (!status.Answered()) {
        return ServiceFileWriter::kFailed;
    }
    const std::unique_ptr<app::Progress> wait = windows.Make(ProgressWindowKind::Wait);
    // Example: a status with 3 drivers sizes the bar at ProgressRange(3), which is one parameter
    // block per driver plus the command steps.
    wait->SetRange(ServiceFileWriter::ProgressRange(status->daliDrivers));
    wait->SetText(app::ProgressText::Caption, app::StringTable::Load(app::ids::kServiceFileWait));
    if (!wait->Open()) {
        // A wait window that won't open ends the write with a critical error before any command
        // goes to the luminaire.
        registry.Boxes().ShowId(app::kNoOwner, app::ids::kCriticalError, app::MessageIcon::Error);
        return ServiceFileWriter::kFailed;
    }
    ServiceFileWriter writer(registry, *wait);
    const ServiceFileWriter::Result result =
        writer.Write(index, path, ServiceFileWriter::Inputs::ForNow(serial, *status));
    // The window is closed before the result's message. A cancel shows no message, since only the
    // complete and failed results have one.
    wait->Close();
    if (result == ServiceFileWriter::kComplete) {
        registry.Boxes().ShowId(owner, app::ids::kServiceFileSaved, app::MessageIcon::Information);
    } else if (result == ServiceFileWriter::kFailed) {
        registry.Boxes().ShowId(owner, app::ids::kServiceFileErrors, app::MessageIcon::Error);
    }
    return result;
}

}  // namespace ops
