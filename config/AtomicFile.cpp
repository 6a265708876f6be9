#include "config/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <vector>

namespace config {

namespace {

std::atomic<AtomicFile::Step> gFailAt{AtomicFile::Step::None};

bool Fails(AtomicFile::Step step) {
    return gFailAt.load() == step;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The permissions the new file should get: those of the file it replaces,
// or what a plain create would give under the current umask.
mode_t TargetMode(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to report the save as failed.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// mkostemp's suffix length; a temporary is ".<name>." followed by it.
constexpr size_t kSuffixLength = 6;

// A temporary younger than this may belong to a Write still running.
constexpr auto kStaleAge = std::chrono::minutes(1);

bool IsTemporaryOf(const std::string& candidate, const std::string& name) {
    const std::string prefix = "." + name + ".";
    if (candidate.size() != prefix.size() + kSuffixLength || !candidate.starts_with(prefix)) {
        return false;
    }
    for (size_t i = prefix.size(); i < candidate.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(candidate[i])) == 0) {
            return false;
        }
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

void AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const std::string name = path.filename().string();
    if (name.empty()) {
        return;
    }
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code entryError;
        if (!IsTemporaryOf(entry.path().filename().string(), name) ||
            !entry.is_regular_file(entryError) || entry.is_symlink(entryError)) {
            continue;
        }
        const auto written = entry.last_write_time(entryError);
        if (!entryError && now - written >= kStaleAge) {
            fs::remove(entry.path(), entryError);
        }
    }
}

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path folder = FolderOf(path);
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    if (Fails(Step::Create)) {
        return false;
    }
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const std::string temp(name.data());
    const auto abandon = [&](bool open) {
        if (open) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return false;
    };

    bool ok = ::fchmod(fd, TargetMode(path)) == 0;
    if (ok && Fails(Step::Write)) {
        (void)WriteAll(fd, bytes.first(bytes.size() / 2));
        ok = false;
    }
    ok = ok && WriteAll(fd, bytes);
    ok = ok && !Fails(Step::Sync) && ::fsync(fd) == 0;
    if (!ok) {
        return abandon(true);
    }
    if (::close(fd) != 0) {
        return abandon(false);
    }
    if (Fails(Step::Rename) || ::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon(false);
    }
    SyncFolder(folder);
    RemoveStaleTemporaries(path);
    return true;
}

AtomicFile::ScopedFailure::ScopedFailure(Step step) : previous_(gFailAt.exchange(step)) {}

AtomicFile::ScopedFailure::~ScopedFailure() {
    gFailAt.store(previous_);
}

}  // namespace config
