/*
 * Chooses the folder for the settings and library files and keeps it in a global that File and
 * Current read. Resolve only decides, from the inputs it is given, and creates nothing. Prepare
 * reads the working folder, XDG_DATA_HOME and HOME from the process and passes them to Resolve. It
 * then creates a user-data folder if one is needed and stores the result through Use. Until Use
 * stores a non-empty path, File returns bare names, so they resolve against whatever the working
 * folder is at the time they are opened.
 */
#include "app/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace app {

namespace {

constexpr std::string_view kFolderName = "tarvek5";

// Guards every read and write of gFolder.
std::mutex gMutex;
std::filesystem::path gFolder;  // empty: the working folder

bool Holds(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ec;
    // symlink_status counts a symlink with that name even when its target is missing. On an error
    // the status reports not found, so exists gives false.
    return std::filesystem::exists(std::filesystem::symlink_status(folder / name, ec));
}

std::string FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable becomes an empty string, which Resolve treats as not absolute and so
    // skips.
    return value ? value : "";
}

// Makes the last folder of `folder` private to its user, as user data
// folders are; the folders above it get the usual permissions.
bool MakeFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    // An existing folder is accepted as it is, and its permissions are left unchanged.
    if (std::filesystem::is_directory(folder, ec)) {
        return true;
    }
    // Errors here are ignored; if the parents could not be made, mkdir below fails and reports the
    // reason.
    std::filesystem::create_directories(folder.parent_path(), ec);
    // EEXIST is let through so that the check below decides whether the thing already there is a
    // folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make the data folder " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "the data folder " + folder.string() + " is not a folder";
        return false;
    }
    return true;
}

}  // namespace

std::optional<DataFolder::Choice> DataFolder::Resolve(const Inputs& inputs, std::string& error) {
    namespace fs = std::filesystem;
    if (!inputs.chosen.empty()) {
        std::error_code ec;
        // operator/ joins a relative --data-dir to the working folder, while an absolute one
        // replaces it; with working folder /w, "../d" becomes /d.
        const fs::path chosen = (inputs.workingFolder / inputs.chosen).lexically_normal();
        if (!fs::exists(chosen, ec)) {
            error = "--data-dir " + inputs.chosen + ": no such folder";
            return std::nullopt;
        }
        if (!fs::is_directory(chosen, ec)) {
            error = "--data-dir " + inputs.chosen + ": not a folder";
            return std::nullopt;
        }
        return Choice{chosen, Source::Chosen};
    }
    // The working folder is chosen only when either file name is present there; the folder is not
    // checked further.
    if (Holds(inputs.workingFolder, kSettingsFile) || Holds(inputs.workingFolder, kLibraryFile)) {
        return Choice{inputs.workingFolder, Source::WorkingFolder};
    }
    // A relative XDG_DATA_HOME is invalid and ignored, as for any program.
    if (fs::path(inputs.xdgDataHome).is_absolute()) {
        // XDG_DATA_HOME wins over HOME; XDG_DATA_HOME=/x gives /x/kFolderName.
        return Choice{fs::path(inputs.xdgDataHome) / kFolderName, Source::UserData};
    }
    if (fs::path(inputs.home).is_absolute()) {
        return Choice{fs::path(inputs.home) / ".local" / "share" / kFolderName, Source::UserData};
    }
    error =
        "no folder for the settings and configuration library: HOME is not set; give "
        "--data-dir";
    return std::nullopt;
}

bool DataFolder::Prepare(const std::string& chosen, std::string& error) {
    std::error_code ec;
    const std::filesystem::path working = std::filesystem::current_path(ec);
    // An unreadable working folder is fatal only without --data-dir. With it, working stays empty,
    // so an absolute chosen path still resolves.
    if (ec && chosen.empty()) {
        error = "the working folder cannot be read: " + ec.message();
        return false;
    }
    const auto choice = Resolve(
        {chosen, working, FromEnvironment("XDG_DATA_HOME"), FromEnvironment("HOME")}, error);
    if (!choice) {
        return false;
    }
    // Only user-data folders are created. Resolve has already checked that a chosen folder exists,
    // and a working folder that holds a file must exist.
    if (choice->source == Source::UserData && !MakeFolder(choice->folder, error)) {
        return false;
    }
    Use(choice->folder);
    return true;
}

std::filesystem::path DataFolder::Current() {
    {
        std::lock_guard lock(gMutex);
        if (!gFolder.empty()) {
            return gFolder;
        }
    }
    std::error_code ec;
    const auto working = std::filesystem::current_path(ec);
    // If the working folder cannot be read, "." stands for it.
    return ec ? std::filesystem::path(".") : working;
}

std::filesystem::path DataFolder::File(std::string_view name) {
    std::lock_guard lock(gMutex);
    return gFolder.empty() ? std::filesystem::path(name) : gFolder / name;
}

void DataFolder::Use(const std::filesystem::path& folder) {
    std::lock_guard lock(gMutex);
    gFolder = folder;
}

}  // namespace app
