/*
 * Builds the suggested service file name from a luminaire name and a day. It also wraps that name
 * with the save dialog's title, filter and extension into a FileRequest.
 */
#include "ops/ServiceFileName.h"

#include <string>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/ports/FileFilters.h"

namespace ops {

namespace {

constexpr std::string_view kForbidden = "<>:\"/\\|?*";
constexpr std::string_view kTrimmed = " .";
constexpr const char* kUnnamed = "luminaire";
constexpr const char* kExtension = "csv";

}  // namespace

std::string SuggestServiceFileName(std::string_view luminaireName, const platform::DateTime& day) {
    std::string name;
    for (const char c : luminaireName) {
        // Bytes at or above 0x80 are kept, so a UTF-8 name passes through unchanged apart from the
        // forbidden characters.
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        name += control || kForbidden.find(c) != std::string_view::npos ? '_' : c;
    }
    const size_t first = name.find_first_not_of(kTrimmed);
    // Example: " .Lamp?3. " becomes " .Lamp_3. ", then "Lamp_3". A name of only blanks and dots
    // becomes empty.
    name = first == std::string::npos
               ? std::string()
               : name.substr(first, name.find_last_not_of(kTrimmed) - first + 1);
    if (name.empty() || name.find_first_not_of('_') == std::string::npos) {
        name = kUnnamed;
    }
    const std::string date = day.Format("%Y-%m-%d");
    // When Format gives an empty string, the name has no date part: "Lamp_3.csv".
    if (!date.empty()) {
        name += " " + date;
    }
    return name + "." + kExtension;
}

FileRequest ServiceFileRequest(std::string_view luminaireName, const platform::DateTime& day) {
    return FileRequest{app::StringTable::Load(app::ids::kServiceFileSaveTitle),
                       FileFiltersFromId(app::ids::kServiceFileFilter), kExtension,
                       SuggestServiceFileName(luminaireName, day)};
}

}  // namespace ops
