/*
 * Tests loading, saving, importing and exporting the configuration library against real files.
 * Each test gets a temporary directory, so relative file names land inside it, and scripted
 * message boxes that record every box and answer questions as set by AnswerNext. When
 * LoadConfigLibrary can't read the library file, it moves the file aside under a .bad name, starts
 * from the factory record and saves that. SaveConfigLibrary writes through AtomicFile, whose
 * ScopedFailure makes a chosen step fail. ImportConfiguration and CheckNewName ask before a name
 * is overwritten, and neither ever replaces the factory record.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/DataFolder.h"
#include "app/ScriptedMessageBoxes.h"
#include "config/AtomicFile.h"
#include "config/ConfigStore.h"
#include "config/ExportFile.h"
#include "config/LibraryFile.h"
#include "tests/config/TempDirectory.h"

namespace config {
namespace {

using app::MessageButton;
using app::MessageIcon;
using Bytes = std::vector<uint8_t>;
using test::ReadBytes;
using test::WriteBytes;

// Message texts are compared exactly, so any change in wording breaks these tests.
const char* const kReadError =
    "Error during reading luminaires configurations, default configuration will be created.";
const char* const kWriteError = "Error during writing luminaires configurations.";
const char* const kFactoryReadOnly =
    "Default configuration can't be overwritten, please enter different name.";
const char* const kFactoryName = "factory configuration FIX_100";

// The question asked before a configuration of the same name is replaced.
std::string Exists(const std::string& name) {
    return "Configuration with name \"" + name + "\" already exists.\nDo you want to overwrite it?";
}

class ConfigStore : public testing::Test {
protected:
    // The FIX level tells records of the same name apart after an import or an overwrite.
    static std::unique_ptr<CLuminaireConfig> Named(const std::string& name, uint16_t fix = 500) {
        auto cfg = std::make_unique<CLuminaireConfig>();
        cfg->name = name;
        cfg->fixLevel = fix;
        return cfg;
    }

    // Writes a library of these names (index 0 first) as the library file.
    void WriteLibrary(const std::vector<std::string>& names) {
        // Encodes the library directly rather than through SaveConfigLibrary, so the test decides
        // exactly what the file holds.
        ConfigLibrary lib;
        for (const auto& n : names) {
            lib.Append(Named(n));
        }
        WriteBytes(std::string(kLibraryFileName), LibraryFile::Encode(lib));
    }

    // Fails the calling test if the file on disk doesn't decode.
    ConfigLibrary LibraryOnDisk() {
        ConfigLibrary lib;
        EXPECT_TRUE(LibraryFile::Decode(ReadBytes(std::string(kLibraryFileName)), lib));
        return lib;
    }

    static std::vector<std::string> Names(const ConfigLibrary& lib) {
        std::vector<std::string> names;
        for (const auto& r : lib) {
            names.push_back(r->name);
        }
        return names;
    }

    // Relative names such as Tarvek5.dat resolve inside this directory, as the Entries() checks
    // show.
    test::TempDirectory dir_;
    // Records every box shown. A question with no scripted answer counts as declined, as the first
    // import in ExportThenImportAsksAndCarriesImportTime shows.
    app::ScriptedMessageBoxes boxes_;
    ConfigLibrary library_;
};

// With no library file, the load reports an error with no owner window and returns false. Both
// memory and disk then hold the factory record alone.
TEST_F(ConfigStore, FirstStartCreatesAndSavesFactoryConfiguration) {
    EXPECT_FALSE(LoadConfigLibrary(library_, boxes_));

    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, kReadError);
    EXPECT_EQ(boxes_.Shown()[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes_.Shown()[0].owner, nullptr);
    EXPECT_EQ(Names(library_), std::vector<std::string>{kFactoryName});

    const ConfigLibrary disk = LibraryOnDisk();
    ASSERT_EQ(disk.Size(), 1u);
    EXPECT_EQ(disk.At(0).name, kFactoryName);
    EXPECT_TRUE(disk.At(0).IsFactory());
    EXPECT_EQ(disk.At(0).fixLevel, 1000);
    // Only the library file is left: nothing is moved aside when there was no file to read.
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"Tarvek5.dat"});
}

// The installed window program started from anywhere: the library, its
// damaged copy and every save go to the data folder, none to the working one.
TEST_F(ConfigStore, LibraryLivesInTheDataFolder) {
    const auto data = dir_.Path() / "data";
    std::filesystem::create_directory(data);
    // Passing an empty path before the checks undoes this, so later tests use the working folder
    // again.
    app::DataFolder::Use(data);
    WriteBytes(data / kLibraryFileName, Bytes{0x01});  // damaged
    EXPECT_FALSE(LoadConfigLibrary(library_, boxes_));
    library_.Append(Named("Street"));
    EXPECT_TRUE(SaveConfigLibrary(library_, boxes_));
    app::DataFolder::Use({});

    // The working folder holds only the data folder, so neither the .bad copy nor the save landed
    // beside it.
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"data"});
    EXPECT_EQ(ReadBytes(data / "Tarvek5.dat.bad"), Bytes{0x01});
    ConfigLibrary saved;
    ASSERT_TRUE(LibraryFile::Decode(ReadBytes(data / kLibraryFileName), saved));
    // The saved library is the factory record from the failed load, followed by the appended
    // record.
    EXPECT_EQ(Names(saved), (std::vector<std::string>{kFactoryName, "Street"}));
}

// The magic followed by a count of zero is a readable, empty library. The load succeeds, shows no
// message and adds no factory record.
TEST_F(ConfigStore, LibraryWithCountZeroLoadsEmptyWithoutMessage) {
    WriteBytes("Tarvek5.dat", Bytes{0x43, 0x46, 0x47, 0x06, 0x00, 0x00});
    EXPECT_TRUE(LoadConfigLibrary(library_, boxes_));
    EXPECT_TRUE(library_.Empty());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ConfigStore, LoadKeepsLibraryOrder) {
    // Index 0 is written first and comes back first; the load neither sorts nor reverses the
    // records.
    WriteLibrary({"newest", "middle", "oldest"});
    EXPECT_TRUE(LoadConfigLibrary(library_, boxes_));
    EXPECT_EQ(Names(library_), (std::vector<std::string>{"newest", "middle", "oldest"}));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ConfigStore, UnreadableLibraryIsKeptAsideNeverOverAnEarlierOne) {
    // Three different damaged files are loaded in turn. Each failed load writes a fresh factory
    // library, which the next damaged file then replaces.
    const Bytes damaged1 = {0x43, 0x46, 0x47, 0x06, 0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00};
    const Bytes damaged2 = {0x00, 0x01, 0x02};
    const Bytes damaged3 = {0x43, 0x46, 0x47};

    WriteBytes("Tarvek5.dat", damaged1);
    EXPECT_FALSE(LoadConfigLibrary(library_, boxes_));
    WriteBytes("Tarvek5.dat", damaged2);
    EXPECT_FALSE(LoadConfigLibrary(library_, boxes_));
    WriteBytes("Tarvek5.dat", damaged3);
    EXPECT_FALSE(LoadConfigLibrary(library_, boxes_));

    // Each failure takes the next free name, .bad, then .bad1, then .bad2, so no earlier damaged
    // copy is overwritten.
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"Tarvek5.dat", "Tarvek5.dat.bad",
                                                        "Tarvek5.dat.bad1", "Tarvek5.dat.bad2"}));
    EXPECT_EQ(ReadBytes("Tarvek5.dat.bad"), damaged1);
    EXPECT_EQ(ReadBytes("Tarvek5.dat.bad1"), damaged2);
    EXPECT_EQ(ReadBytes("Tarvek5.dat.bad2"), damaged3);
    EXPECT_EQ(Names(LibraryOnDisk()), std::vector<std::string>{kFactoryName});
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{kReadError, kReadError, kReadError}));
}

// No ".badN" name left: the unreadable file has to stay where it is, and no
// save of this run, the one at exit included, may write over it.
TEST_F(ConfigStore, LibraryThatCannotBeKeptAsideIsNeverWrittenOver) {
    const Bytes damaged{0xDE, 0xAD};
    WriteBytes("Tarvek5.dat", damaged);
    // Creating .bad and .bad1 up to .bad9999 takes every name the move-aside step may use, so the
    // move must fail.
    for (int n = 0; n < 10000; ++n) {
        WriteBytes("Tarvek5.dat.bad" + (n == 0 ? std::string() : std::to_string(n)), {});
    }
    WriteBytes("Tarvek5.dat.new", {0x01});  // an earlier run's work

    EXPECT_FALSE(LoadConfigLibrary(library_, boxes_));
    // The second box says where this run saves. Since .new is already taken, the next free name,
    // .new1, is used.
    EXPECT_EQ(boxes_.Texts(),
              (std::vector<std::string>{
                  kReadError,
                  "Tarvek5.dat could not be read nor moved aside and is left as it "
                  "is.\nThe configurations of this run are saved in Tarvek5.dat.new1."}));
    EXPECT_EQ(Names(library_), std::vector<std::string>{kFactoryName});

    library_.InsertFront(Named("new work"));
    // The save goes to .new1 and touches neither the damaged file nor the earlier .new.
    EXPECT_TRUE(SaveConfigLibrary(library_, boxes_));
    ConfigLibrary saved;
    ASSERT_TRUE(LibraryFile::Decode(ReadBytes("Tarvek5.dat.new1"), saved));
    EXPECT_EQ(Names(saved), (std::vector<std::string>{"new work", kFactoryName}));
    EXPECT_EQ(ReadBytes("Tarvek5.dat"), damaged);
    EXPECT_EQ(ReadBytes("Tarvek5.dat.new"), Bytes{0x01});
    EXPECT_EQ(boxes_.Shown().size(), 2u);

    // A later load that reads the file again saves to it again.
    WriteLibrary({"readable"});
    // A successful load ends the redirection, so the next save writes the library file again.
    ASSERT_TRUE(LoadConfigLibrary(library_, boxes_));
    library_.InsertFront(Named("later"));
    EXPECT_TRUE(SaveConfigLibrary(library_, boxes_));
    EXPECT_EQ(Names(LibraryOnDisk()), (std::vector<std::string>{"later", "readable"}));
}

TEST_F(ConfigStore, InterruptedSaveLeavesOldLibraryIntact) {
    WriteLibrary({"kept"});
    const Bytes before = ReadBytes("Tarvek5.dat");
    ASSERT_TRUE(LoadConfigLibrary(library_, boxes_));
    library_.InsertFront(Named("lost in the crash"));

    {
        // The write step fails only while this object lives; outside the braces AtomicFile works
        // normally.
        AtomicFile::ScopedFailure failure(AtomicFile::Step::Write);
        EXPECT_FALSE(SaveConfigLibrary(library_, boxes_));
    }
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kWriteError});
    // The old bytes survive, and no temporary file is left beside the library.
    EXPECT_EQ(ReadBytes("Tarvek5.dat"), before);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"Tarvek5.dat"});
    EXPECT_EQ(library_.Size(), 2u);  // memory unchanged; the next save writes it

    // With the failure gone, the same in-memory library saves, with the new record first.
    EXPECT_TRUE(SaveConfigLibrary(library_, boxes_));
    EXPECT_EQ(Names(LibraryOnDisk()), (std::vector<std::string>{"lost in the crash", "kept"}));
}

TEST_F(ConfigStore, LoadRemovesTemporariesOfAKilledSave) {
    WriteLibrary({"kept"});
    // A dot-prefixed file named after the library, with its time set an hour back, plays a
    // leftover of a killed save. The load must delete it and keep the real library.
    WriteBytes(".Tarvek5.dat.k1LLed", Bytes(500, 0x44));
    std::filesystem::last_write_time(
        ".Tarvek5.dat.k1LLed",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    ASSERT_TRUE(LoadConfigLibrary(library_, boxes_));
    EXPECT_EQ(Names(library_), std::vector<std::string>{"kept"});
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"Tarvek5.dat"});
}

// A failed write step leaves the folder empty, and a path inside a missing folder fails as well.
TEST_F(ConfigStore, FailedExportLeavesNoPartialFile) {
    const auto cfg = Named("Bridge");
    {
        AtomicFile::ScopedFailure failure(AtomicFile::Step::Write);
        EXPECT_FALSE(ExportConfiguration(*cfg, "bridge.cfg"));
    }
    EXPECT_TRUE(dir_.Entries().empty());
    EXPECT_FALSE(ExportConfiguration(*cfg, "no-such-folder/bridge.cfg"));
}

TEST_F(ConfigStore, ImportWithWrongMagicFails) {
    // Changing one magic byte makes the export unreadable, and a missing file fails the same way.
    // Neither shows a box, touches the library or creates the library file.
    Bytes bytes = ExportFile::Encode(*Named("Bridge"));
    bytes[3] = 0x05;
    WriteBytes("bridge.cfg", bytes);
    EXPECT_FALSE(ImportConfiguration("bridge.cfg", library_, boxes_));
    EXPECT_FALSE(ImportConfiguration("missing.cfg", library_, boxes_));
    EXPECT_TRUE(library_.Empty());
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_FALSE(std::filesystem::exists("Tarvek5.dat"));
}

TEST_F(ConfigStore, ImportOverFactoryConfigurationIsRefused) {
    // A load on an empty folder yields the factory record and saves it. The boxes from that load
    // are cleared so that only the import's boxes are counted.
    LoadConfigLibrary(library_, boxes_);  // factory configuration only
    boxes_.Clear();
    const Bytes saved = ReadBytes("Tarvek5.dat");
    // An export carrying the factory name but FIX level 300 plays a file that tries to replace the
    // factory record.
    ASSERT_TRUE(ExportConfiguration(*Named(kFactoryName, 300), "f.cfg"));

    // Even after Yes the factory record stays: an error follows the question, the FIX level is
    // still 1000 and the file on disk is unchanged byte for byte.
    boxes_.AnswerNext(MessageButton::Yes);
    EXPECT_FALSE(ImportConfiguration("f.cfg", library_, boxes_));

    ASSERT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_EQ(boxes_.Shown()[0].text, Exists(kFactoryName));
    EXPECT_EQ(boxes_.Shown()[0].icon, MessageIcon::Question);
    EXPECT_EQ(boxes_.Shown()[0].caption, "Tarvek5 LED zed2");
    EXPECT_EQ(boxes_.Shown()[1].text, kFactoryReadOnly);
    EXPECT_EQ(boxes_.Shown()[1].icon, MessageIcon::Error);
    ASSERT_EQ(library_.Size(), 1u);
    EXPECT_EQ(library_.At(0).fixLevel, 1000);
    EXPECT_EQ(ReadBytes("Tarvek5.dat"), saved);
}

TEST_F(ConfigStore, ExportThenImportAsksAndCarriesImportTime) {
    library_.Append(Named("Avenue", 700));
    library_.Append(Named("Other"));
    // Copying entry 0 and changing its date and FIX level lets the test tell the imported record
    // apart from the one already in the library.
    CLuminaireConfig exported = library_.At(0);
    exported.date = platform::DateTime(40000.25, platform::DateTime::Valid);
    exported.fixLevel = 800;
    ASSERT_TRUE(ExportConfiguration(exported, "avenue.cfg"));

    // No keeps the library as it is.
    EXPECT_FALSE(ImportConfiguration("avenue.cfg", library_, boxes_));
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Exists("Avenue")});
    EXPECT_EQ(library_.At(0).fixLevel, 700);
    EXPECT_FALSE(std::filesystem::exists("Tarvek5.dat"));

    boxes_.Clear();
    boxes_.AnswerNext(MessageButton::Yes);
    // The import stamps the record with the current time rather than the exported date, so its day
    // value must fall between the two readings taken around the call.
    const double before = platform::DateTime::Now().Days();
    ASSERT_TRUE(ImportConfiguration("avenue.cfg", library_, boxes_));
    const double after = platform::DateTime::Now().Days();

    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Exists("Avenue")});
    EXPECT_EQ(Names(library_), (std::vector<std::string>{"Avenue", "Other"}));
    const CLuminaireConfig& imported = library_.At(0);
    EXPECT_EQ(imported.fixLevel, 800);
    EXPECT_TRUE(imported.date.IsValid());
    EXPECT_GE(imported.date.Days(), before);
    EXPECT_LE(imported.date.Days(), after);
    // An accepted import saves the library at once.
    EXPECT_EQ(Names(LibraryOnDisk()), (std::vector<std::string>{"Avenue", "Other"}));
}

TEST_F(ConfigStore, ImportOfNewNameGoesOnTopAsAnOrdinaryConfiguration) {
    library_.Append(Named("Old"));
    auto cfg = Named("Fresh");
    cfg->factory = 1;  // a file that claims to be a factory configuration
    ASSERT_TRUE(ExportConfiguration(*cfg, "fresh.cfg"));
    // A new name goes to index 0 without a question, and the factory flag is cleared both in
    // memory and on disk.
    ASSERT_TRUE(ImportConfiguration("fresh.cfg", library_, boxes_));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(Names(library_), (std::vector<std::string>{"Fresh", "Old"}));
    EXPECT_FALSE(library_.At(0).IsFactory());
    EXPECT_FALSE(LibraryOnDisk().At(0).IsFactory());
}

TEST_F(ConfigStore, FifoAsLibraryOrImportIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading blocks until a writer comes: the watchdog
    // turns such a hang into a failure.
    ASSERT_EQ(::mkfifo(std::string(kLibraryFileName).c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo("pipe.cfg", 0600), 0);
    // The watchdog polls for 5 s (500 × 10 ms). If the reads haven't returned by then, it ends the
    // whole process with _Exit, because the main thread is still blocked and the test can't return
    // on its own.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 500 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!done) {
            ADD_FAILURE() << "a FIFO hung the read";
            std::_Exit(1);
        }
    });
    // Both reads fail without waiting. Only the library load shows a box; the import fails
    // silently.
    EXPECT_FALSE(LoadConfigLibrary(library_, boxes_));
    EXPECT_FALSE(ImportConfiguration("pipe.cfg", library_, boxes_));
    done = true;
    watchdog.join();
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{kReadError});
    EXPECT_EQ(Names(library_), std::vector<std::string>{kFactoryName});
    // The FIFO went aside like any unreadable library; a real library took its place.
    struct stat st {};
    // lstat examines the entry itself, so this checks that the FIFO was renamed aside rather than
    // read or replaced.
    ASSERT_EQ(::lstat("Tarvek5.dat.bad", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Names(LibraryOnDisk()), std::vector<std::string>{kFactoryName});
}

// One name check: the proposed and previous names, the scripted answer, and the expected result,
// boxes and library.
struct NameCase {
    const char* name;
    std::string proposed;
    std::string previous;
    MessageButton answer;
    bool accepted;
    std::vector<std::string> messages;
    std::vector<std::string> libraryAfter;
};

class CheckNewNameCases : public ConfigStore, public testing::WithParamInterface<NameCase> {};

// Before each case the library holds Alpha, Beta and the factory record, in that order.
TEST_P(CheckNewNameCases, AppliesNameRule) {
    const auto& c = GetParam();
    library_.Append(Named("Alpha"));
    library_.Append(Named("Beta"));
    library_.Append(std::make_unique<CLuminaireConfig>(CLuminaireConfig::MakeFactory()));
    boxes_.AnswerNext(c.answer);

    EXPECT_EQ(CheckNewName(library_, c.proposed, c.previous, boxes_), c.accepted);
    EXPECT_EQ(boxes_.Texts(), c.messages);
    EXPECT_EQ(Names(library_), c.libraryAfter);
    // Only an accepted overwrite saves.
    EXPECT_EQ(std::filesystem::exists("Tarvek5.dat"), c.libraryAfter.size() == 2);
}

// The cases show that an unchanged name is accepted without a search, that names compare
// case-sensitively, that an accepted overwrite removes the other record, and that the factory name
// is refused even after Yes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckNewNameCases,
    testing::Values(NameCase{"EmptyIsRefused",
                             "",
                             "Alpha",
                             MessageButton::Yes,
                             false,
                             {"Configuration name can't be empty, please enter name."},
                             {"Alpha", "Beta", kFactoryName}},
                    NameCase{"PreviousNameAcceptedWithoutSearch",
                             "Alpha",
                             "Alpha",
                             MessageButton::Yes,
                             true,
                             {},
                             {"Alpha", "Beta", kFactoryName}},
                    NameCase{"NewNameAccepted",
                             "Gamma",
                             "",
                             MessageButton::Yes,
                             true,
                             {},
                             {"Alpha", "Beta", kFactoryName}},
                    NameCase{"CaseMattersForNames",
                             "beta",
                             "",
                             MessageButton::Yes,
                             true,
                             {},
                             {"Alpha", "Beta", kFactoryName}},
                    NameCase{"OverwriteDeclined",
                             "Beta",
                             "Alpha",
                             MessageButton::No,
                             false,
                             {Exists("Beta")},
                             {"Alpha", "Beta", kFactoryName}},
                    NameCase{"OverwriteAcceptedRemovesOther",
                             "Beta",
                             "Alpha",
                             MessageButton::Yes,
                             true,
                             {Exists("Beta")},
                             {"Alpha", kFactoryName}},
                    NameCase{"FactoryNeverOverwritten",
                             kFactoryName,
                             "",
                             MessageButton::Yes,
                             false,
                             {Exists(kFactoryName), kFactoryReadOnly},
                             {"Alpha", "Beta", kFactoryName}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace config
