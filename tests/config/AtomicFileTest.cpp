#include <gtest/gtest.h>

#include <sys/stat.h>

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
