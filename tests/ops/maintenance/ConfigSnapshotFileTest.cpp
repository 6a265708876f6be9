/*
 * Tests the snapshot codec (encode, decode, compare) and ConfigSnapshotFile's naming, saving and
 * loading. Sample fills fields at their edges, such as the last scheduler slot, a spare byte and a
 * description with CRLF and a non-ASCII dash, so a round trip proves each one survives.
 * SnapshotFolder gives each test its own empty folder under the temp directory, named by process
 * id and test name, and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/AtomicFile.h"
#include "ops/maintenance/ConfigSnapshot.h"
#include "ops/maintenance/ConfigSnapshotFile.h"

namespace {

using ops::ConfigSnapshot;
using ops::ConfigSnapshotFile;

ConfigSnapshot Sample() {
    ConfigSnapshot s;
    s.address = "00:11:22:33:44:0A";
    s.taken = platform::DateTime::FromFields({2026, 12, 12, 19, 30, 5});
    s.name = "Lamp 3";
    s.nameAttribute = 7;
    s.description = "Corner\r\nPole 12 – east";
    s.configuration.workMode = 6;
    s.configuration.pirOnLevel = 800;
    s.configuration.spare[2] = 0x5A;
    s.configuration.scheduler.mode[7][7] = 4;
    s.configuration.scheduler.level[7][7] = 42;
    return s;
}

class SnapshotFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tarvek-snap-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Counts every entry, subfolders included, so any partial file left by a failed save would
    // show.
    size_t Files() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) {
            ++n;
        }
        return n;
    }
    std::filesystem::path folder;
};

TEST(ConfigSnapshotCodec, RoundTripsEveryField) {
    const ConfigSnapshot s = Sample();
    const auto back = ops::DecodeConfigSnapshot(ops::EncodeConfigSnapshot(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
}

TEST(ConfigSnapshotCodec, AnythingButAWholeSnapshotIsRefused) {
    const std::vector<uint8_t> bytes = ops::EncodeConfigSnapshot(Sample());
    // Every prefix, from zero bytes to one short of the whole, must be refused. So must one byte
    // too many, a changed first byte and byte 4 set to 2: decoding accepts only an exact snapshot
    // in the known format.
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_FALSE(ops::DecodeConfigSnapshot({bytes.data(), n})) << n << " bytes";
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ops::DecodeConfigSnapshot(longer));
    std::vector<uint8_t> otherMagic = bytes;
    otherMagic[0] ^= 1;
    EXPECT_FALSE(ops::DecodeConfigSnapshot(otherMagic));
    std::vector<uint8_t> newerFormat = bytes;
    newerFormat[4] = 2;
    EXPECT_FALSE(ops::DecodeConfigSnapshot(newerFormat));
}

TEST(ConfigSnapshotCodec, ComparisonListsNameAndDescriptionBeforeTheConfiguration) {
    const ConfigSnapshot before = Sample();
    ConfigSnapshot after = before;
    EXPECT_TRUE(ops::CompareSnapshots(before, after).empty());
    after.configuration.fixLevel = 1000;
    after.description.clear();
    after.name = "Lamp";
    after.nameAttribute = 0;  // carried along, not the engineer's setting
    after.taken = platform::DateTime::Now();
    const auto d = ops::CompareSnapshots(before, after);
    // Three differences, not five: taken and nameAttribute are left out of the comparison, and
    // name and description come before the configuration's fields.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0], (config::ConfigDifference{"Luminaire name", "Lamp 3", "Lamp"}));
    EXPECT_EQ(d[1].field, "Luminaire description");
    EXPECT_EQ(d[2].field, "FIX level");
}

TEST(ConfigSnapshotFileName, AddressAndTime) {
    // The address keeps only letters and digits, uppercased, so "x/../y" becomes XY. The time is
    // written as date and time digits, or "undated" when it is invalid.
    EXPECT_EQ(ConfigSnapshotFile::FileName("00:11:22:aa:44:0A", Sample().taken),
              "Tarvek5-snapshot-001122AA440A-20261212-193005.t5s");
    EXPECT_EQ(ConfigSnapshotFile::FileName("x/../y", platform::DateTime::MakeInvalid()),
              "Tarvek5-snapshot-XY-undated.t5s");
}

TEST_F(SnapshotFolder, SavedFilesNeverOverwriteEachOther) {
    const ConfigSnapshot s = Sample();
    const auto first = ConfigSnapshotFile::Save(folder, s);
    const auto second = ConfigSnapshotFile::Save(folder, s);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The second save of the same snapshot gets "-2" before the extension instead of replacing the
    // first file.
    EXPECT_EQ(second->filename().string(), "Tarvek5-snapshot-00112233440A-20261212-193005-2.t5s");
    const auto back = ConfigSnapshotFile::Load(*second);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
}

TEST_F(SnapshotFolder, FailedWriteLeavesNoFile) {
    // ScopedFailure makes the atomic file's write step fail while it lives. Save then returns
    // nothing, and Files() proves no partial file remains.
    config::AtomicFile::ScopedFailure full(config::AtomicFile::Step::Write);
    EXPECT_FALSE(ConfigSnapshotFile::Save(folder, Sample()));
    EXPECT_EQ(Files(), 0u);
}

TEST_F(SnapshotFolder, MissingOrDamagedFileLoadsNothing) {
    EXPECT_FALSE(ConfigSnapshotFile::Load(folder / "none.t5s"));
    std::ofstream(folder / "bad.t5s") << "not a snapshot";
    EXPECT_FALSE(ConfigSnapshotFile::Load(folder / "bad.t5s"));
    EXPECT_FALSE(ConfigSnapshotFile::Load(folder));  // a folder is no file
}

}  // namespace
