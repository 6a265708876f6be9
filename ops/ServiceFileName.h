#pragma once

#include <string>
#include <string_view>

#include "ops/ports/FileChooser.h"
#include "platform/DateTime.h"

namespace ops {

// The name the service file's save dialog suggests: the luminaire's name and
// the day, "Lamp 3 2026-12-12.csv". Characters no file name may hold
// (< > : " / \ | ? * and control characters) become '_', leading and
// trailing blanks and dots go, and a luminaire without a usable name is
// "luminaire".
std::string SuggestServiceFileName(std::string_view luminaireName, const platform::DateTime& day);

// The save dialog's request: "Save service file...", the CSV filter, the
// "csv" extension and the suggested name.
FileRequest ServiceFileRequest(std::string_view luminaireName, const platform::DateTime& day);

}  // namespace ops
