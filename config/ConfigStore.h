#pragma once

#include <filesystem>
#include <string_view>

#include "app/DataFolder.h"
#include "app/MessageBoxService.h"
#include "config/CLuminaireConfig.h"
#include "config/ConfigLibrary.h"

namespace config {

// The library file, in the data folder (app::DataFolder).
inline constexpr std::string_view kLibraryFileName = app::DataFolder::kLibraryFile;

// Reads the library file into `library`. A file that cannot be read (missing,
// damaged, from a newer program) is renamed aside to Tarvek5.dat.bad (or
// .bad1, .bad2, ... never over an earlier one); the library then holds the
// factory configuration alone, the user is told, and it is saved. A file that
// can't be moved aside is never written over in this run: the library's saves
// go to Tarvek5.dat.new (or .new1, ... a name not yet taken) and the user is
// told so. Returns true when the file was read.
bool LoadConfigLibrary(ConfigLibrary& library, app::MessageBoxService& boxes);

// Writes the library file atomically (or the file the load chose instead of
// it): a failed save tells the user and leaves the previous file as it was. The library in memory
// is unchanged.
bool SaveConfigLibrary(const ConfigLibrary& library, app::MessageBoxService& boxes,
                       app::OwnerWindow owner = app::kNoOwner);

// Writes one configuration to a *.cfg file, atomically: a failure leaves no
// partial file.
[[nodiscard]] bool ExportConfiguration(const CLuminaireConfig& record,
                                       const std::filesystem::path& path);

// Reads a *.cfg file and puts the configuration, dated now and never marked
// as the factory one, at the top of the library, then saves the library.
// Anything but a regular file is refused without being waited on. A name already in the library
// asks before overwriting; the factory configuration is never overwritten.
[[nodiscard]] bool ImportConfiguration(const std::filesystem::path& path, ConfigLibrary& library,
                                       app::MessageBoxService& boxes,
                                       app::OwnerWindow owner = app::kNoOwner);

// The editor's name rule. Accepts a non-empty name that is the previous one
// or is new; for another configuration's name asks to overwrite it, and on
// Yes removes that configuration (never the factory one) and saves.
[[nodiscard]] bool CheckNewName(ConfigLibrary& library, std::string_view proposed,
                                std::string_view previous, app::MessageBoxService& boxes,
                                app::OwnerWindow owner = app::kNoOwner);

}  // namespace config
