#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Progress.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// One row of a driver's parameter table: the parameter's name and its value
// as the dialog shows it ("291", "0x00A4", or "error 1002" when the driver
// refused it).
struct DriverParameterRow {
    std::string name;
    std::string value;
    bool operator==(const DriverParameterRow&) const = default;
};

// "Driver information" without its window: the driver choice (1..N), the
// parameter choice with "Get" and its "%s: %s" result, and the whole table
// of one driver read at once, with a text form for the clipboard.
//
//   DriverInformationDialog& d = ...;           // given by the flow
//   driverBox.addItems(1..d.DriverCount());
//   parameterBox.addItems(DriverInformationDialog::ParameterNames());
//   result.setText(d.Get(driver, parameterBox.currentIndex()));
class DriverInformationDialog {
public:
    DriverInformationDialog(lnk::LuminaireRegistry& registry, int index, uint8_t driverCount,
                            const Ports& ports);

    uint8_t DriverCount() const { return driverCount_; }
    // The 74 parameter names, in table order (an index is the parameter).
    static std::vector<std::string> ParameterNames();

    // "Get": "name: value", or empty after a failure, whose reason is shown
    // (a failed request by the link, a missing login, the driver's error code).
    std::string Get(uint8_t driver, int parameter);

    // Every parameter of one driver, one read each under `bar` (range 74),
    // which may cancel between reads. A parameter the driver refuses reads
    // "error <code>" and the table goes on; a failed request or a missing
    // login ends it (the reason shown) with the rows read so far.
    std::vector<DriverParameterRow> ReadTable(uint8_t driver, app::Progress& bar);

    // The table as "name: value" lines (CR LF), for the clipboard.
    static std::string ClipboardText(const std::vector<DriverParameterRow>& rows);

private:
    lnk::LuminaireRegistry& registry_;
    const int index_;
    const uint8_t driverCount_;
    const Ports ports_;
};

// Opens "Driver information" for one luminaire: its version gate (refused
// below level 2, warned below 4), its status (wait cursor, errors reported)
// for the number of drivers, refuses
// with "No driver found, please first execute addressing procedure." unless
// it is 1..7, then shows the dialog. True when the dialog was shown.
class DriverInformationFlow {
public:
    static constexpr uint8_t kMostDrivers = 7;
    static bool Run(lnk::LuminaireRegistry& registry, int index, const Ports& ports);
};

}  // namespace ops
