#include "config/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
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

// The permissions of the file being replaced, if there is one. A new file
// keeps what open() gave it under the umask: reading the umask means setting
// it, which would race with every other thread that creates a file.
std::optional<mode_t> ExistingMode(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 07777;
    }
    return std::nullopt;
}

// The random suffix's length; a temporary is ".<name>." followed by it.
constexpr size_t kSuffixLength = 6;

// Creates ".<name>.XXXXXX" beside the target with a fresh random suffix,
// mode 0666 less the umask. mkostemp can't be used: it creates with 0600.
int CreateTemporary(const std::string& prefix, std::string& name) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (size_t i = 0; i < kSuffixLength; ++i) {
            name += kLetters[pick(random)];
        }
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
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
    const std::string prefix = (folder / ("." + path.filename().string() + ".")).string();

    if (Fails(Step::Create)) {
        return false;
    }
    std::string temp;
    const int fd = CreateTemporary(prefix, temp);
    if (fd < 0) {
        return false;
    }
    const auto abandon = [&](bool open) {
        if (open) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return false;
    };

    const std::optional<mode_t> mode = ExistingMode(path);
    bool ok = !mode || ::fchmod(fd, *mode) == 0;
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
