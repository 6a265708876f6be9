#include "config/ConfigStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DataFolder.h"
#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "config/AtomicFile.h"
#include "config/ExportFile.h"
#include "config/LibraryFile.h"

namespace config {

namespace {

// Far beyond any real library or export; a bigger file is not one of ours
// and is not worth holding in memory.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// How many ".badN" names are tried before giving up on keeping a file aside.
constexpr int kMaxBadCopies = 10000;

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // Non-blocking, so that a FIFO or a device under our name can't hang the
    // open; anything but a regular file is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    if (!ok) {
        bytes.clear();
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

// Renames `from` to `to` unless `to` exists. EEXIST in errno when it does.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace flag: a hard link fails on an
    // existing name just the same.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    return false;
}

// Moves an unreadable library out of the way so that the recovery does not
// write over it.
bool KeepAside(const std::filesystem::path& path) {
    const std::string from = path.string();
    for (int n = 0; n < kMaxBadCopies; ++n) {
        const std::string to = from + ".bad" + (n == 0 ? std::string() : std::to_string(n));
        if (RenameNoReplace(from, to)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// The first ".newN" name beside the library that nothing holds yet; empty
// when none is free.
std::filesystem::path FreeSideName(const std::filesystem::path& path) {
    for (int n = 0; n < kMaxBadCopies; ++n) {
        const std::filesystem::path side =
            path.string() + ".new" + (n == 0 ? std::string() : std::to_string(n));
        struct stat st {};
        if (::lstat(side.c_str(), &st) != 0 && errno == ENOENT) {
            return side;
        }
    }
    return {};
}

bool AskOverwrite(app::MessageBoxService& boxes, app::OwnerWindow owner, const std::string& name) {
    const std::string text = app::FormatMessageId(app::ids::kConfigNameExists, {name});
    return boxes.ShowText(owner, text, app::MessageIcon::Question) == app::MessageButton::Yes;
}

}  // namespace

bool LoadConfigLibrary(ConfigLibrary& library, app::MessageBoxService& boxes) {
    const std::filesystem::path path = app::DataFolder::File(kLibraryFileName);
    library.Clear();
    library.OverrideSavePath({});
    // Whatever a save killed midway left behind; the file itself is whole.
    AtomicFile::RemoveStaleTemporaries(path);
    std::vector<uint8_t> bytes;
    const ReadResult read = ReadWholeFile(path, bytes);
    if (read == ReadResult::Ok && LibraryFile::Decode(bytes, library)) {
        return true;
    }

    const bool keptAside = read == ReadResult::Missing || KeepAside(path);
    library.Clear();
    library.Append(std::make_unique<CLuminaireConfig>(CLuminaireConfig::MakeFactory()));
    boxes.ShowId(app::kNoOwner, app::ids::kLibraryReadError, app::MessageIcon::Error);
    if (!keptAside) {
        // The file stays as it is for whoever can rescue it; this run's work
        // goes to a file beside it, never over it.
        const std::filesystem::path side = FreeSideName(path);
        library.OverrideSavePath(side.empty() ? std::filesystem::path(path.string() + ".new")
                                              : side);
        boxes.ShowText(app::kNoOwner,
                       app::FormatMessageId(
                           app::ids::kLibraryLeftInPlace,
                           {std::string(kLibraryFileName), library.SavePathOverride().string()}),
                       app::MessageIcon::Warning);
    }
    SaveConfigLibrary(library, boxes);
    return false;
}

bool SaveConfigLibrary(const ConfigLibrary& library, app::MessageBoxService& boxes,
                       app::OwnerWindow owner) {
    const std::filesystem::path path = library.SavePathOverride().empty()
                                           ? app::DataFolder::File(kLibraryFileName)
                                           : library.SavePathOverride();
    if (AtomicFile::Write(path, LibraryFile::Encode(library))) {
        return true;
    }
    boxes.ShowId(owner, app::ids::kLibraryWriteError, app::MessageIcon::Error);
    return false;
}

bool ExportConfiguration(const CLuminaireConfig& record, const std::filesystem::path& path) {
    return AtomicFile::Write(path, ExportFile::Encode(record));
}

namespace {

// Asks to overwrite the record at `found` that has `name`; the factory
// configuration is never replaced. On Yes the old record goes and the library
// is saved. False when the user says No or the record is the factory one.
bool ReplaceByName(ConfigLibrary& library, int found, const std::string& name,
                   app::MessageBoxService& boxes, app::OwnerWindow owner) {
    if (!AskOverwrite(boxes, owner, name)) {
        return false;
    }
    if (library.At(static_cast<size_t>(found)).IsFactory()) {
        boxes.ShowId(owner, app::ids::kDefaultConfigReadOnly, app::MessageIcon::Error);
        return false;
    }
    library.Remove(static_cast<size_t>(found));
    SaveConfigLibrary(library, boxes, owner);
    return true;
}

}  // namespace

bool ImportConfiguration(const std::filesystem::path& path, ConfigLibrary& library,
                         app::MessageBoxService& boxes, app::OwnerWindow owner) {
    std::vector<uint8_t> bytes;
    CLuminaireConfig imported;
    if (ReadWholeFile(path, bytes) != ReadResult::Ok || !ExportFile::Decode(bytes, imported)) {
        return false;
    }
    imported.date = platform::DateTime::Now();
    // The library has one factory configuration; an imported one is ordinary,
    // whatever the file says, so that it can be edited and removed.
    imported.factory = 0;

    const int found = library.FindLastByName(imported.name);
    if (found >= 0 && !ReplaceByName(library, found, imported.name, boxes, owner)) {
        return false;
    }
    library.InsertFront(std::make_unique<CLuminaireConfig>(imported));
    SaveConfigLibrary(library, boxes, owner);
    return true;
}

bool CheckNewName(ConfigLibrary& library, std::string_view proposed, std::string_view previous,
                  app::MessageBoxService& boxes, app::OwnerWindow owner) {
    if (proposed.empty()) {
        boxes.ShowId(owner, app::ids::kConfigNameEmpty, app::MessageIcon::Error);
        return false;
    }
    if (proposed == previous) {
        return true;
    }
    const int found = library.FindLastByName(proposed);
    if (found < 0) {
        return true;
    }
    return ReplaceByName(library, found, std::string(proposed), boxes, owner);
}

}  // namespace config
