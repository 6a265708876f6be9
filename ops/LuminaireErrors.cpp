/*
 * Maps a luminaire error code to the text of its hundreds class and builds the error message
 * around it. ErrorClassText supplies the first part of the message that LuminaireErrorMessage
 * formats. ReportLuminaireError shows that message in an error box.
 */
#include "ops/LuminaireErrors.h"

#include <array>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"

namespace ops {

namespace {

constexpr uint16_t kFirstKnownCode = 100;
// The span is the last known code's distance from the first, 1099 - 100, so the class index
// relative / 100 runs from 0 to 9.
constexpr uint16_t kKnownCodeSpan = 999;  // codes 100..1099

// One class per hundred from 100 to 1099, in order.
constexpr std::array<uint32_t, 10> kErrorClassIds = {
    app::ids::kLuminaireErrorGeneric,         // 100-199
    app::ids::kLuminaireErrorExternalFlash,   // 200-299
    app::ids::kLuminaireErrorConfiguration,   // 300-399
    app::ids::kLuminaireErrorScheduler,       // 400-499
    app::ids::kLuminaireErrorBluetooth,       // 500-599
    app::ids::kLuminaireErrorAccessControl,   // 600-699
    app::ids::kLuminaireErrorDali,            // 700-799
    app::ids::kLuminaireErrorInternalFlash,   // 800-899
    app::ids::kLuminaireErrorDaliSearch,      // 900-999
    app::ids::kLuminaireErrorDaliReadDriver,  // 1000-1099
};
// Keeps the table's ten entries in step with the span: (999 + 1) / 100 is 10.
static_assert((kKnownCodeSpan + 1) / 100 == kErrorClassIds.size());

}  // namespace

std::string ErrorClassText(uint16_t code) {
    // Unsigned wrap-around sends codes below 100 past the span as well.
    const auto relative = static_cast<uint16_t>(code - kFirstKnownCode);
    // Example: 650 gives relative 550 and index 5, the access control class. 99 wraps to 65535 and
    // 1100 gives 1000, both past 999, so both are unknown.
    if (relative > kKnownCodeSpan) {
        return app::StringTable::Load(app::ids::kLuminaireErrorUnknown);
    }
    return app::StringTable::Load(kErrorClassIds[relative / 100]);
}

std::string LuminaireErrorMessage(uint16_t code, const std::string& luminaireName) {
    // The class text, the numeric code and the name are passed as the format's three arguments, in
    // that order.
    return app::FormatMessageId(app::ids::kLuminaireErrorMessage,
                                {ErrorClassText(code), code, luminaireName});
}

void ReportLuminaireError(app::MessageBoxService& boxes, app::OwnerWindow owner, uint16_t code,
                          const std::string& luminaireName) {
    boxes.ShowText(owner, LuminaireErrorMessage(code, luminaireName), app::MessageIcon::Error);
}

}  // namespace ops
