/*
 * Tests a SQLite-backed register under trouble: files that are not registers, unusable paths, an
 * empty file, a read-only folder, a page limit that fills, a writer killed mid-stream and several
 * processes writing at once. Children come from fork and report back through pipes: InChild
 * returns the text a child wrote, while the killed-writer test counts one byte per acknowledged
 * write. Raw SqliteEngine connections count rows and check integrity afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>

#include <cstring>
#include <functional>

#include "register/SqliteEngine.h"
#include "tests/register/RegisterTestSupport.h"

namespace reg::test {
namespace {

constexpr const char* kAddress = "00:1A:7D:DA:71:10";

// Visit n gets times offset by n ms, one reading and one Clock action for the same address;
// payload fills the reading's configuration data with that many bytes to make each record larger.
VisitRecord OneVisit(int n, size_t payload = 0) {
    VisitRecord record;
    record.visit.address = kAddress;
    record.visit.startedMs = 1'700'000'000'000 + n;
    record.visit.endedMs = record.visit.startedMs + 50;
    record.name = "Main St 1";
    Reading reading = FullReading(static_cast<uint64_t>(n), static_cast<uint64_t>(n) * 40);
    reading.readMs = record.visit.startedMs + 1;
    reading.configuration->data = std::string(payload, 'c');
    record.readings.push_back(reading);
    Action action = MakeAction(ActionKind::Clock, Outcome::Ok);
    action.atMs = record.visit.startedMs + 2;
    record.actions.push_back(action);
    return record;
}

// A null count falls back to 0.
size_t Count(SqlEngine& engine, const std::string& table) {
    return static_cast<size_t>(
        std::stoll(engine.Run("SELECT count(*) FROM " + table)[0][0].value_or("0")));
}

// Runs `work` in a child process (as an ordinary user when this one is
// root, since root writes into any folder) and returns what it printed.
std::string InChild(const std::function<std::string()>& work, bool asOrdinaryUser) {
    int fds[2];
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string text;
        // The group is changed before the user, because once setuid succeeds the process can no
        // longer change its group; work runs only when the drop succeeded or was not needed.
        if (asOrdinaryUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            text = "cannot drop privileges";
        } else {
            text = work();
        }
        [[maybe_unused]] auto n = write(fds[1], text.data(), text.size());
        // _exit skips atexit handlers and the flushing of stdio buffers copied from the parent.
        _exit(0);
    }
    // Closing the parent's own write end lets read return 0 once the child exits; without it the
    // loop below would never end.
    close(fds[1]);
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

// Opening must fail with an error naming the path and the case's reason, leave the file's bytes
// unchanged and create no -wal file beside it.
TEST(SqliteRegisterTest, FilesThatAreNoRegisterAreRefusedAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"random bytes",
         [](const std::string& p) {
             std::string bytes(8192, '\0');
             [[maybe_unused]] auto n = getrandom(bytes.data(), bytes.size(), 0);
             WriteAll(p, bytes);
         },
         "not a site register"},
        {"a text file",
         [](const std::string& p) {
             std::string text;
             for (int i = 0; i < 200; ++i) {
                 text += "Main St 1;00:1A:7D:DA:71:10;5.2.1\n";
             }
             WriteAll(p, text);
         },
         "not a site register"},
        {"a very short text file", [](const std::string& p) { WriteAll(p, "hi\n"); },
         "not a site register"},
        {"another program's database",
         [](const std::string& p) {
             auto engine = SqliteEngine::Open(p, {});
             engine->Run("CREATE TABLE notes (body TEXT)");
             engine->Run("INSERT INTO notes (body) VALUES ('keep me')");
         },
         "another program"},
        {"a register whose header was damaged",
         [](const std::string& p) {
             {
                 std::string error;
                 auto site = SiteRegister::Open(p, error);
                 ASSERT_TRUE(site) << error;
             }
             std::string bytes = ReadAll(p);
             // Overwrites the 16-byte header string every SQLite file begins with, leaving the
             // rest of the register as it was.
             std::memset(bytes.data(), 'x', 16);
             WriteAll(p, bytes);
         },
         "not a site register"},
    };
    for (const auto& c : cases) {
        // A new folder per case, so no case sees another's file.
        TempFolder folder;
        const std::string path = folder.File("register.sqlite");
        c.make(path);
        const std::string before = ReadAll(path);
        std::string error;
        EXPECT_FALSE(SiteRegister::Open(path, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(ReadAll(path), before) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << c.name;
    }
}

// The folder itself, a file in a missing subfolder and an empty path each get their own wording.
TEST(SqliteRegisterTest, PlacesThatCannotHoldARegisterGiveAClearError) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(SiteRegister::Open(folder.Path().string(), error));
    EXPECT_NE(error.find("folder, not a register file"), std::string::npos) << error;
    EXPECT_FALSE(SiteRegister::Open(folder.File("missing/register.sqlite"), error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_FALSE(SiteRegister::Open("", error));
    EXPECT_NE(error.find("No site register"), std::string::npos) << error;
}

// A zero-length file counts as a new register rather than foreign data and gets the full schema.
TEST(SqliteRegisterTest, EmptyFileBecomesARegister) {
    TempFolder folder;
    const std::string path = folder.File("register.sqlite");
    WriteAll(path, "");
    std::string error;
    auto site = SiteRegister::Open(path, error);
    ASSERT_TRUE(site) << error;
    EXPECT_EQ(site->SchemaVersion(), RegisterSchemaSteps().back().version);
}

// A child running as a non-root user tries to create a second register in the read-only folder and
// to record into the existing one; both must fail with an error naming the site register, no new
// file may appear, and the existing bytes must not change.
TEST(SqliteRegisterTest, ReadOnlyFolderGivesAClearError) {
    TempFolder folder;
    const std::string fresh = folder.File("locked/register.sqlite");
    const std::string existing = folder.File("locked/old.sqlite");
    std::filesystem::create_directory(folder.Path() / "locked");
    {
        std::string error;
        ASSERT_TRUE(SiteRegister::Open(existing, error)) << error;
    }
    // The file itself may be written; its folder may not (no journal there).
    chmod(existing.c_str(), 0666);
    // 0555 lets users list and enter the folder but not create files in it.
    chmod((folder.Path() / "locked").c_str(), 0555);
    // mkdtemp makes the outer folder owner-only, so others need this to reach locked at all.
    chmod(folder.Path().c_str(), 0755);
    const std::string before = ReadAll(existing);

    const std::string result = InChild(
        [&] {
            std::string out;
            std::string error;
            if (SiteRegister::Open(fresh, error)) {
                out += "fresh opened;";
            }
            // The bar separates the fresh file's error from the existing file's, so each half is
            // checked on its own.
            out += error + "|";
            auto site = SiteRegister::Open(existing, error);
            Visit visit;
            if (site) {
                const auto status = site->BeginVisit(kAddress, "x", visit);
                error = status.error;
                out += status.Ok() ? "existing recorded;" : "";
            }
            return out + error;
        },
        true);
    EXPECT_EQ(result.find("opened;"), std::string::npos) << result;
    EXPECT_EQ(result.find("recorded;"), std::string::npos) << result;
    const auto bar = result.find('|');
    ASSERT_NE(bar, std::string::npos) << result;
    for (const auto& part : {result.substr(0, bar), result.substr(bar + 1)}) {
        EXPECT_NE(part.find("Site register"), std::string::npos) << part;
        EXPECT_TRUE(part.find("cannot be opened or created") != std::string::npos ||
                    part.find("cannot be written") != std::string::npos)
            << part;
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(ReadAll(existing), before);
}

// Records visits of 20000 bytes of configuration each into a file capped at 64 pages until a write
// fails; the failure must read as a full disk, the visits recorded before it must come back whole,
// and after reopening with default options a small visit must still go in.
TEST(SqliteRegisterTest, FullDiskGivesAClearErrorAndKeepsWhatWasRecorded) {
    TempFolder folder;
    const std::string path = folder.File("register.sqlite");
    RegisterOptions options;
    options.sqliteMaxPageCount = 64;  // 256 KiB with 4 KiB pages
    std::string error;
    auto site = SiteRegister::Open(path, error, options);
    ASSERT_TRUE(site) << error;
    int recorded = 0;
    RegisterStatus status;
    for (int i = 0; i < 200; ++i) {
        const std::vector<VisitRecord> records{OneVisit(i, 20000)};
        status = site->RecordVisits(records);
        if (!status.Ok()) {
            break;
        }
        ++recorded;
    }
    ASSERT_FALSE(status.Ok()) << "the limit was never reached";
    EXPECT_GT(recorded, 0);
    EXPECT_NE(status.error.find("the disk is full"), std::string::npos) << status.error;
    site.reset();

    auto reopened = SiteRegister::Open(path, error);
    ASSERT_TRUE(reopened) << error;
    LuminaireHistory history;
    ASSERT_TRUE(reopened->History(kAddress, history).Ok());
    // recorded counts only writes reported OK, so the failed write must have left no visit behind.
    EXPECT_EQ(history.visits.size(), static_cast<size_t>(recorded));
    for (const auto& visit : history.visits) {
        EXPECT_EQ(visit.readings.size(), 1u);  // no visit kept half
        EXPECT_EQ(visit.actions.size(), 1u);
    }
    const std::vector<VisitRecord> more{OneVisit(1000)};
    EXPECT_TRUE(reopened->RecordVisits(more).Ok());
}

// Each round a child records visits and writes one byte after each successful RecordVisits; the
// parent reads 20, 35 then 50 bytes, waits 0, 1.5 or 3 ms more and kills it. The file must then
// pass the integrity check, hold the acknowledged visits plus at most one, each with its reading
// and action, and take new visits.
TEST(SqliteRegisterTest, KilledWriterLosesAtMostTheWriteUnderWay) {
    for (int round = 0; round < 3; ++round) {
        TempFolder folder;
        const std::string path = folder.File("register.sqlite");
        {
            // Creating the register before forking leaves the child only visit writes to be killed
            // in.
            std::string error;
            ASSERT_TRUE(SiteRegister::Open(path, error)) << error;
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            std::string error;
            auto site = SiteRegister::Open(path, error);
            for (int i = 0; site; ++i) {
                const std::vector<VisitRecord> records{OneVisit(i, 3000)};
                if (!site->RecordVisits(records).Ok()) {
                    break;
                }
                const char done = 1;
                if (write(fds[1], &done, 1) != 1) {
                    break;
                }
            }
            // Reached only when opening or a write fails; the parent expects death by signal
            // instead.
            _exit(1);
        }
        // Closing the parent's write end lets the drain loop after the kill stop at end-of-file.
        close(fds[1]);
        // Let some writes through, then kill it at a moment that varies.
        size_t acknowledged = 0;
        char byte = 0;
        while (acknowledged < 20 + static_cast<size_t>(round) * 15 && read(fds[0], &byte, 1) == 1) {
            ++acknowledged;
        }
        usleep(static_cast<useconds_t>(round * 1500));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Bytes written before the kill but not yet read still stand for committed writes.
        while (read(fds[0], &byte, 1) == 1) {
            ++acknowledged;
        }
        close(fds[0]);

        std::string error;
        auto site = SiteRegister::Open(path, error);
        ASSERT_TRUE(site) << error;
        auto raw = SqliteEngine::Open(path, {});
        EXPECT_EQ(raw->Run("PRAGMA integrity_check")[0][0], "ok");
        const size_t visits = Count(*raw, "reg_visit");
        EXPECT_GE(visits, acknowledged) << "round " << round;
        // One more visit may have been committed just before the child was killed, ahead of its
        // byte.
        EXPECT_LE(visits, acknowledged + 1) << "round " << round;
        EXPECT_EQ(Count(*raw, "reg_reading"), visits);
        EXPECT_EQ(Count(*raw, "reg_action"), visits);
        const std::vector<VisitRecord> more{OneVisit(100000)};
        EXPECT_TRUE(site->RecordVisits(more).Ok());
    }
}

// Three processes open the same file and each begin and end 30 visits; any failure goes to stderr
// and sets exit code 1, so every child must exit 0 and the file must hold 90 visits.
TEST(SqliteRegisterTest, ProcessesWritingAtOnceTakeTurns) {
    TempFolder folder;
    const std::string path = folder.File("register.sqlite");
    constexpr int kProcesses = 3;
    constexpr int kVisits = 30;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string error;
            auto site = SiteRegister::Open(path, error);
            if (!site) {
                std::fprintf(stderr, "child %d: %s\n", p, error.c_str());
            }
            int ok = 0;
            for (int i = 0; site && i < kVisits; ++i) {
                Visit visit;
                RegisterStatus status = site->BeginVisit(kAddress, "Main St 1", visit);
                if (status.Ok()) {
                    status = site->EndVisit(visit);
                }
                if (status.Ok()) {
                    ++ok;
                } else {
                    std::fprintf(stderr, "child %d: %s\n", p, status.error.c_str());
                }
            }
            _exit(ok == kVisits ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto raw = SqliteEngine::Open(path, {});
    EXPECT_EQ(Count(*raw, "reg_visit"), static_cast<size_t>(kProcesses * kVisits));
}

}  // namespace
}  // namespace reg::test
