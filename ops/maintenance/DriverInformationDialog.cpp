/*
 * Holds the driver information dialog's logic over the registry. Get reads one parameter of one
 * driver; ReadTable reads every parameter in table order under a progress bar; ClipboardText turns
 * those rows into lines. DriverInformationFlow::Run checks the gate and reads the status for the
 * driver count before it builds the dialog. That count then bounds the driver numbers Get and
 * ReadTable accept. Failed or refused reads go through UsableRead, and a driver's error code
 * becomes a message or an "error <code>" row.
 */
#include "ops/maintenance/DriverInformationDialog.h"

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "dali/DriverParameterReader.h"
#include "dali/DriverParameterTable.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/ReadCheck.h"
#include "ops/luminaires/LuminaireGate.h"

namespace ops {

namespace {

namespace ids = app::ids;

bool ValidParameter(int parameter) {
    // A negative index is rejected before the size_t cast, so it can't turn into a large index.
    return parameter >= 0 && static_cast<size_t>(parameter) < dali::kDriverParameterCount;
}

}  // namespace

DriverInformationDialog::DriverInformationDialog(lnk::LuminaireRegistry& registry, int index,
                                                 uint8_t driverCount, const Ports& ports)
    : registry_(registry), index_(index), driverCount_(driverCount), ports_(ports) {}

std::vector<std::string> DriverInformationDialog::ParameterNames() {
    std::vector<std::string> names;
    names.reserve(dali::kDriverParameterCount);
    for (const auto& p : dali::kDriverParameters) {
        names.emplace_back(p.Name());
    }
    return names;
}

std::string DriverInformationDialog::Get(uint8_t driver, int parameter) {
    // Driver numbers start at 1: with driverCount_ 3, drivers 0 and 4 give empty text and send
    // nothing.
    if (!ValidParameter(parameter) || driver < 1 || driver > driverCount_) {
        return {};  // nothing the dialog offers
    }
    const dali::DriverParameter& entry = dali::kDriverParameters[static_cast<size_t>(parameter)];
    const auto result =
        dali::ReadDriverParameter(registry_, index_, driver, entry, lnk::kWaitCursorAndReport);
    // A failed or refused read ends here with empty text.
    if (!UsableRead(result.result, registry_, index_, ports_)) {
        return {};
    }
    // The driver's error code is shown in a message, and the text stays empty.
    if (result.Code() != 0) {
        ports_.ErrorText(app::FormatMessageId(ids::kParameterReadError, {result.Code()}));
        return {};
    }
    return std::string(entry.Name()) + ": " + dali::FormatParameterValue(parameter, *result);
}

std::vector<DriverParameterRow> DriverInformationDialog::ReadTable(uint8_t driver,
                                                                   app::Progress& bar) {
    std::vector<DriverParameterRow> rows;
    if (driver < 1 || driver > driverCount_) {
        return rows;
    }
    // The range is the parameter count, and each row adds one step, so the bar is full only when
    // every parameter was read.
    bar.SetRange(static_cast<int>(dali::kDriverParameterCount));
    for (size_t i = 0; i < dali::kDriverParameterCount; ++i) {
        // Pumping before each read lets a cancel take effect between reads, keeping the rows read
        // so far.
        bar.Pump();
        if (bar.Cancelled()) {
            break;
        }
        const dali::DriverParameter& entry = dali::kDriverParameters[i];
        // This read uses kReportErrors, without the wait cursor that Get uses.
        const auto result =
            dali::ReadDriverParameter(registry_, index_, driver, entry, lnk::kReportErrors);
        if (!UsableRead(result.result, registry_, index_, ports_)) {
            break;
        }
        // A refused parameter becomes a row such as "error 1002", and the table goes on.
        rows.push_back({std::string(entry.Name()),
                        result.Code() != 0
                            ? "error " + std::to_string(result.Code())
                            : dali::FormatParameterValue(static_cast<int>(i), *result)});
        bar.Step(1);
    }
    return rows;
}

std::string DriverInformationDialog::ClipboardText(const std::vector<DriverParameterRow>& rows) {
    std::string text;
    for (const auto& row : rows) {
        // Each row ends in CR LF; no rows give an empty string.
        text += row.name + ": " + row.value + "\r\n";
    }
    return text;
}

bool DriverInformationFlow::Run(lnk::LuminaireRegistry& registry, int index, const Ports& ports) {
    if (!LuminaireGate::Pass(registry, index, GateOf(GatedAction::DriverInformation), ports)) {
        return false;
    }
    const auto status = registry.ReadStatus(index, lnk::kWaitCursorAndReport);
    if (!UsableRead(status.result, registry, index, ports)) {
        return false;
    }
    // A driver count of 0 or above 7 refuses with "no driver found" before any dialog is built.
    const uint8_t drivers = status->daliDrivers;
    if (drivers < 1 || drivers > kMostDrivers) {
        ports.Error(ids::kNoDriverFound);
        return false;
    }
    DriverInformationDialog dialog(registry, index, drivers, ports);
    ports.dialogs.ShowDriverInformation(dialog);
    // True once the dialog has been shown, whatever was done in it.
    return true;
}

}  // namespace ops
