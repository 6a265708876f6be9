#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "config/AtomicFile.h"
#include "tests/config/TempDirectory.h"

// A thread that sets the process umask to 0 (to read it) is here held there
// for 2 ms, as one preempted at that moment would be; any other thread that
// creates a file meanwhile gets mode 0666. Saves must never open that window.
extern "C" mode_t umask(mode_t mask) noexcept {
    const auto previous = static_cast<mode_t>(::syscall(SYS_umask, mask));
    if (mask == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return previous;
}

namespace config {
namespace {

using Bytes = std::vector<uint8_t>;
using test::ReadBytes;
using test::TempDirectory;
using test::WriteBytes;

TEST(AtomicFile, ReplacesContentsAndKeepsPermissions) {
    TempDirectory dir;
    WriteBytes("lib.dat", Bytes(1000, 0xAA));
    ASSERT_EQ(::chmod("lib.dat", 0640), 0);

    ASSERT_TRUE(AtomicFile::Write("lib.dat", Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes("lib.dat"), (Bytes{1, 2, 3}));
    struct stat st {};
    ASSERT_EQ(::stat("lib.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"lib.dat"});
}

// Sets the process umask for one test.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AtomicFile, NewFileGetsWhatTheUmaskAllows) {
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    for (const Case c : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}, Case{002, 0664}}) {
        TempDirectory dir;
        ScopedUmask mask(c.umask);
        ASSERT_TRUE(AtomicFile::Write("new.cfg", Bytes{1}));
        EXPECT_EQ(ModeOf("new.cfg"), c.mode) << std::oct << "umask " << c.umask;
    }
}

// Many jobs saving at once (the command-line program's parallel luminaires):
// no file may come out with a mode the umask forbids, neither one of the
// saves nor a file another thread creates meanwhile.
TEST(AtomicFile, ParallelWritesKeepTheUmask) {
    TempDirectory dir;
    ScopedUmask mask(022);
    constexpr int kWriters = 4;
    constexpr int kFilesEach = 25;
    std::atomic<int> writing{kWriters};
    std::atomic<int> bystanderWrong{0};
    // A thread that keeps creating plain files while the saves run.
    std::thread bystander([&] {
        for (int i = 0; writing.load() > 0; ++i) {
            const std::string name = "plain-" + std::to_string(i % 8);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                struct stat st {};
                bystanderWrong += ::fstat(fd, &st) == 0 && (st.st_mode & 0777) != 0644 ? 1 : 0;
                ::close(fd);
                ::unlink(name.c_str());
            }
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i) {
                const std::string name = std::to_string(t) + "-" + std::to_string(i) + ".cfg";
                EXPECT_TRUE(AtomicFile::Write(name, Bytes{1, 2}));
            }
            --writing;
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    bystander.join();
    int wrong = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        wrong += ModeOf(entry.path()) != 0644 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << "saved files whose mode the umask does not allow";
    EXPECT_EQ(bystanderWrong.load(), 0) << "files of another thread created without the umask";
}

TEST(AtomicFile, CreatesFileInAnotherFolder) {
    TempDirectory dir;
    std::filesystem::create_directory("out");
    ASSERT_TRUE(AtomicFile::Write(dir.Path() / "out" / "a.cfg", Bytes{7}));
    EXPECT_EQ(ReadBytes("out/a.cfg"), Bytes{7});
    EXPECT_FALSE(AtomicFile::Write(dir.Path() / "missing" / "a.cfg", Bytes{7}));
}

// What a kill midway through earlier Writes leaves, next to look-alikes that
// are not ours or may still be in use.
TEST(AtomicFile, RemovesStaleTemporariesOfItsOwnNamingOnly) {
    TempDirectory dir;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    const auto make = [&](const std::string& name, bool stale) {
        WriteBytes(name, Bytes(100, 0x33));
        if (stale) {
            std::filesystem::last_write_time(name, old);
        }
    };
    make("lib.dat", true);
    make(".lib.dat.a1B2c3", true);
    make(".lib.dat.Zz9yX8", true);
    make(".lib.dat.q1W2e3", false);     // a Write in progress elsewhere
    make(".lib.dat.a1B2c", true);       // not our suffix length
    make(".lib.dat.a1-2c3", true);      // not our alphabet
    make(".lib.dat.bad.a1B2c3", true);  // another file's temporary
    make(".x.cfg.a1B2c3", true);
    make("lib.dat.bad", true);
    std::filesystem::create_directory(".lib.dat.D1r2c3");
    std::filesystem::last_write_time(".lib.dat.D1r2c3", old);

    ASSERT_TRUE(AtomicFile::Write("lib.dat", Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{".lib.dat.D1r2c3", ".lib.dat.a1-2c3", ".lib.dat.a1B2c",
                                        ".lib.dat.bad.a1B2c3", ".lib.dat.q1W2e3", ".x.cfg.a1B2c3",
                                        "lib.dat", "lib.dat.bad"}));
    EXPECT_EQ(ReadBytes("lib.dat"), (Bytes{1, 2, 3}));

    // Also without a save, and in another folder than the current one.
    std::filesystem::last_write_time(".x.cfg.a1B2c3", old);
    AtomicFile::RemoveStaleTemporaries(dir.Path() / "x.cfg");
    EXPECT_FALSE(std::filesystem::exists(".x.cfg.a1B2c3"));
}

class AtomicFileFailure : public testing::TestWithParam<AtomicFile::Step> {};

TEST_P(AtomicFileFailure, LeavesOldFileAndNoTemporary) {
    TempDirectory dir;
    const Bytes old(5000, 0x11);
    WriteBytes("lib.dat", old);
    {
        AtomicFile::ScopedFailure failure(GetParam());
        EXPECT_FALSE(AtomicFile::Write("lib.dat", Bytes(8000, 0x22)));
        EXPECT_FALSE(AtomicFile::Write("new.cfg", Bytes(8000, 0x22)));
    }
    EXPECT_EQ(ReadBytes("lib.dat"), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"lib.dat"});

    // The hook is gone with its guard.
    EXPECT_TRUE(AtomicFile::Write("lib.dat", Bytes{1}));
}

std::string StepName(const testing::TestParamInfo<AtomicFile::Step>& info) {
    static const std::vector<std::string> kNames = {"None", "Create", "Write", "Sync", "Rename"};
    return kNames.at(static_cast<size_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileFailure,
                         testing::Values(AtomicFile::Step::Create, AtomicFile::Step::Write,
                                         AtomicFile::Step::Sync, AtomicFile::Step::Rename),
                         StepName);

}  // namespace
}  // namespace config
