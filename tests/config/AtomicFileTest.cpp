#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "config/AtomicFile.h"
#include "tests/config/TempDirectory.h"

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
