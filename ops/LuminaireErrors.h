#pragma once

#include <cstdint>
#include <string>

#include "app/MessageBoxService.h"

namespace ops {

// Text of the class of a luminaire error code (its hundreds), e.g. 650 gives
// "Access control error"; codes below 100 and from 1100 up are "Unknown error".
std::string ErrorClassText(uint16_t code);

// The three-line message: class text, "Code: <code>", "Luminaire: <name>".
std::string LuminaireErrorMessage(uint16_t code, const std::string& luminaireName);

// Shows the message in an error box. Whether the code fails the action is
// the caller's decision.
void ReportLuminaireError(app::MessageBoxService& boxes, app::OwnerWindow owner, uint16_t code,
                          const std::string& luminaireName);

}  // namespace ops
