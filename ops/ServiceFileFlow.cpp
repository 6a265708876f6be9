#include "ops/ServiceFileFlow.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace ops {

std::optional<std::string> ServiceFileFlow::ReadSerial(lnk::LuminaireRegistry& registry, int index,
                                                       app::OwnerWindow owner) {
    std::string serial;
    const lnk::CommandResult result = registry.ReadSensorSerial(index, serial);
    if (result.Failed()) {
        return std::nullopt;
    }
    if (result.NotLoggedIn()) {
        registry.Boxes().ShowText(
            owner, app::FormatMessageId(app::ids::kNotLoggedIn, {registry.At(index)->Name()}),
            app::MessageIcon::Error);
        return std::nullopt;
    }
    return serial;
}

ServiceFileWriter::Result ServiceFileFlow::Write(lnk::LuminaireRegistry& registry, int index,
                                                 const std::string& serial,
                                                 const std::filesystem::path& path,
                                                 ProgressWindows& windows, app::OwnerWindow owner) {
    if (!registry.ReadStatus(index, true, true).Answered()) {
        return ServiceFileWriter::kFailed;
    }
    const uint8_t drivers = registry.At(index)->status.daliDrivers;
    const std::unique_ptr<app::Progress> wait = windows.Make(ProgressWindowKind::Wait);
    wait->SetRange(ServiceFileWriter::ProgressRange(drivers));
    wait->SetText(app::ProgressText::Caption, app::StringTable::Load(app::ids::kServiceFileWait));
    if (!wait->Open()) {
        registry.Boxes().ShowId(nullptr, app::ids::kCriticalError, app::MessageIcon::Error);
        return ServiceFileWriter::kFailed;
    }
    ServiceFileWriter writer(registry, *wait);
    const ServiceFileWriter::Result result =
        writer.Write(index, path, ServiceFileWriter::Inputs::ForNow(serial));
    wait->Close();
    if (result == ServiceFileWriter::kComplete) {
        registry.Boxes().ShowId(owner, app::ids::kServiceFileSaved, app::MessageIcon::Information);
    } else if (result == ServiceFileWriter::kFailed) {
        registry.Boxes().ShowId(owner, app::ids::kServiceFileErrors, app::MessageIcon::Error);
    }
    return result;
}

}  // namespace ops
