/*
 * Runs the built command-line executable as a child process against emulated luminaires served on
 * loopback TCP ports, and stops it with signals partway through an upgrade, a configuration write
 * or a password prompt. SignalTest builds the street and hands the peer list to the tcp backend
 * through an environment variable. Spawn starts the program with its output in files of the test
 * folder, and WaitExit reaps it within a time limit. The tests time each signal by polling the
 * luminaires' state with Eventually, then check the exit status, the output files and what each
 * luminaire holds.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "config/ConfigStore.h"
#include "sim/ConfigFirmware.h"
#include "sim/EmulatedLuminaire.h"
#include "sim/FullFirmware.h"
#include "sim/TcpLuminaireServer.h"
#include "tests/cli/CliFixture.h"
#include "tests/config/TempDirectory.h"
#include "tests/support/Eventually.h"

namespace {

using ::testing::HasSubstr;
using Program = sim::EmulatedBootloader::Program;

using testing_support::Eventually;

std::string FileText(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as written; a file that cannot be opened gives "", since the
    // iterators start at end.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CountRequests(const sim::EmulatedLuminaire& lum, uint8_t command) {
    int count = 0;
    // Counts each logged request with that command byte since the luminaire's last ClearRequests.
    for (const auto& request : lum.Requests()) {
        count += request.Command() == command ? 1 : 0;
    }
    return count;
}

// The exit status of a child, or minus the signal that killed it (a
// program killed by SIGINT did not exit with 130); -1000 (and the child
// killed) when it did not end in time.
int WaitExit(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    // Polls with WNOHANG every 5 ms instead of blocking, so the limit can be enforced; a 20 s
    // limit gives up after about 4000 polls.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            // The child is killed and reaped so no process outlives the test.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1000;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // So 130 means the program handled SIGINT itself and exited with 130, while an unhandled
    // SIGINT death gives -2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Luminaires served on loopback TCP ports, and the program's executable run
// against them through the tcp backend, as an engineer runs it.
class SignalTest : public ::testing::Test {
protected:
    void AddStreet(int count) {
        std::string peers;
        for (int i = 0; i < count; ++i) {
            // Addresses end in 1 and the index (…:10, …:11, …); a count of ten or more gives
            // longer endings such as …:110.
            const std::string address = "00:1A:7D:00:03:1" + std::to_string(i);
            const std::string name = "Tcp Lamp " + std::to_string(i + 1);
            auto lum = std::make_shared<sim::EmulatedLuminaire>(address, name);
            lum->SetPin("");
            firmware.push_back(sim::InstallFullFirmware(*lum));
            sim::EmulatedBootloader::Settings quick;
            // Shortened bootloader timings, with no delay set for block writes.
            quick.enterDelayMs = 50;
            quick.restartDelayMs = 100;
            quick.eraseMs = 100;
            quick.writeMs = 0;
            firmware.back().bootloader->SetSettings(quick);
            // Each server is held in servers for the fixture's lifetime so the child can connect;
            // a Port() of 0 fails the setup.
            servers.push_back(std::make_unique<sim::TcpLuminaireServer>(lum));
            ASSERT_NE(servers.back()->Port(), 0);
            luminaires.push_back(lum);
            // Peers are joined with ';', each giving the address, the name and the loopback port
            // of its server.
            peers += (peers.empty() ? "" : ";") + address + "|" + name +
                     "|0x0800E8|127.0.0.1:" + std::to_string(servers.back()->Port());
        }
        ::setenv("TARVEK_TCP_LUMINAIRES", peers.c_str(), 1);
        // Spawn passes this file by its relative name, which resolves because the child changes
        // into the folder first.
        std::ofstream(folder.Path() / "password") << "1234\n";
    }
    // Only the environment is undone here; the servers and the folder go with the fixture's
    // members.
    void TearDown() override { ::unsetenv("TARVEK_TCP_LUMINAIRES"); }

    // Starts the program in the test's folder, its output into files there.
    pid_t Spawn(const std::vector<std::string>& args) {
        // Every run uses the tcp backend, the folder as data directory and the password file, so
        // AddStreet must run before Spawn.
        std::vector<std::string> all{
            TARVEK_CLI_EXE,         "--backend",       "tcp",     "--data-dir",
            folder.Path().string(), "--password-file", "password"};
        all.insert(all.end(), args.begin(), args.end());
        // argv points into the strings of all, which stay alive until execv; data() of a non-const
        // string gives the char* execv takes.
        std::vector<char*> argv;
        for (auto& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const std::string dir = folder.Path().string();
        const std::string out = (folder.Path() / "out.txt").string();
        const std::string err = (folder.Path() / "err.txt").string();
        const pid_t pid = fork();
        if (pid == 0) {  // only async-signal-safe calls from here
            const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Standard input comes from /dev/null so the child never reads the test's own input.
            const int nullFd = open("/dev/null", O_RDONLY);
            // Any failure in setting up ends the child with 127, the same status as a failed
            // execv, which the tests see through WaitExit.
            if (chdir(dir.c_str()) != 0 || outFd < 0 || errFd < 0 || nullFd < 0) {
                _exit(127);
            }
            dup2(nullFd, 0);
            dup2(outFd, 1);
            dup2(errFd, 2);
            // execv returns only on failure.
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }
    std::string Out() { return FileText(folder.Path() / "out.txt"); }
    std::string Err() { return FileText(folder.Path() / "err.txt"); }
    // The tests use this count of newline characters as the number of result lines printed so far.
    size_t OutLines() {
        const std::string out = Out();
        return static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
    }

    config::test::TempDirectory folder;
    // luminaires, firmware and servers share an index: entry i of each belongs to Tcp Lamp i+1.
    std::vector<std::shared_ptr<sim::EmulatedLuminaire>> luminaires;
    std::vector<sim::FullFirmware> firmware;
    std::vector<std::unique_ptr<sim::TcpLuminaireServer>> servers;
};

TEST_F(SignalTest, CtrlCMidUpgradeLetsEveryUpgradeFinishWithItsApplicationRunning) {
    AddStreet(3);
    // WriteBigHex's block count shows that the signal came before any luminaire had every block.
    const size_t blocks = testing_cli::WriteBigHex(folder.Path() / "new.hex");
    const pid_t pid = Spawn({"--json", "upgrade", "new.hex", "--all"});
    ASSERT_GT(pid, 0);
    // Waits until each of the three has written at least one block, so every upgrade is under way
    // when SIGINT arrives.
    const bool midway = Eventually([&] {
        return std::all_of(firmware.begin(), firmware.end(), [](const sim::FullFirmware& fw) {
            return fw.bootloader->BlocksWritten() >= 1;
        });
    });
    // The signal is sent even if the wait timed out, so the child is not left running; the ASSERT
    // comes after it.
    kill(pid, SIGINT);
    ASSERT_TRUE(midway) << Err();
    for (const auto& fw : firmware) {
        EXPECT_LT(fw.bootloader->BlocksWritten(), blocks) << "the signal came too late";
    }

    // The child exits only after each upgrade has completed: every block written, one
    // confirmation, the application running and holding minor 7.
    EXPECT_EQ(WaitExit(pid), 130) << Err();
    EXPECT_THAT(Err(),
                HasSubstr("waiting for 3 upgrades to finish; press Ctrl-C again to abandon them"));
    for (size_t i = 0; i < firmware.size(); ++i) {
        const auto& boot = *firmware[i].bootloader;
        EXPECT_EQ(boot.BlocksWritten(), blocks) << i;
        EXPECT_EQ(boot.Confirmations(), 1) << i;
        EXPECT_TRUE(Eventually([&] { return boot.Running() == Program::Application; })) << i;
        EXPECT_EQ(boot.HeldApplication().minor, 7) << i;
    }
    // One result line for each of the three luminaires, none of them failed.
    EXPECT_EQ(OutLines(), 3u) << Out();
    EXPECT_THAT(Out(), ::testing::Not(HasSubstr("\"outcome\":\"failed\"")));
}

TEST_F(SignalTest, SecondCtrlCAbandonsAndNamesEachLuminaireLeftInItsBootloader) {
    AddStreet(2);
    const size_t blocks = testing_cli::WriteBigHex(folder.Path() / "new.hex");
    const pid_t pid = Spawn({"upgrade", "new.hex", "--all"});
    ASSERT_GT(pid, 0);
    const bool midway = Eventually([&] {
        return std::all_of(firmware.begin(), firmware.end(), [](const sim::FullFirmware& fw) {
            return fw.bootloader->BlocksWritten() >= 1;
        });
    });
    kill(pid, SIGINT);
    ASSERT_TRUE(midway) << Err();
    // Signals of one kind that arrive together count once: the second is
    // sent once the first has been taken.
    ASSERT_TRUE(Eventually([&] { return Err().find("waiting for") != std::string::npos; }));
    kill(pid, SIGINT);

    EXPECT_EQ(WaitExit(pid), 130) << Err();
    const std::string err = Err();
    for (size_t i = 0; i < firmware.size(); ++i) {
        const auto& boot = *firmware[i].bootloader;
        // After the second SIGINT both luminaires stay in their bootloader, and each one's message
        // gives the block count read back from its bootloader after the exit.
        EXPECT_EQ(boot.Running(), Program::Bootloader) << i;
        EXPECT_THAT(
            err, HasSubstr("Tcp Lamp " + std::to_string(i + 1) + ": left in its bootloader, " +
                           std::to_string(boot.BlocksWritten()) + " of " + std::to_string(blocks) +
                           " blocks written; run the upgrade again"));
    }
}

// The other stop signals take the same way. The luminaires are written one
// after the other, and each result is out as soon as it is known.
TEST_F(SignalTest, TermAndHangUpMidConfigurationWriteLeaveNoLuminaireHalfWritten) {
    AddStreet(4);
    config::CLuminaireConfig plan;
    plan.name = "Street plan";
    plan.workMode = config::work_mode::kScheduler;
    plan.fixLevel = 450;
    // Every row of scheduler column 1 gets hour 5+row, fixed mode and level 70 (row 0 at hour 5,
    // row 3 at hour 8), so the plan differs from the starting state in every row.
    for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
        plan.scheduler.hour[row][1] = static_cast<uint8_t>(5 + row);
        plan.scheduler.mode[row][1] = config::entry_mode::kFix;
        plan.scheduler.level[row][1] = 70;
    }
    ASSERT_TRUE(config::ExportConfiguration(plan, folder.Path() / "plan.cfg"));
    for (auto& lum : luminaires) {
        lum->SetIdentity({"Z4EV", 2, 7, 1, false});  // takes configurations sent
        // Rows slow enough for a signal to land among them.
        auto write = lum->GetHandler('X');
        // The original 'X' handler is captured by value and called after a 30 ms sleep, so the
        // wrapper keeps working after this loop ends.
        lum->SetHandler('X', [write](const lnk::Message& request) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return write(request);
        });
    }
    // Parameters plus every row, compared before and after to tell written luminaires from
    // untouched ones.
    auto state = [](const sim::ConfigFirmware& config) {
        std::vector<sim::ConfigFirmware::Row> rows;
        for (int row = 0; row < sim::ConfigFirmware::kRows; ++row) {
            rows.push_back(config.GetRow(row));
        }
        return std::make_pair(config.Params(), rows);
    };

    for (const int signal : {SIGTERM, SIGHUP}) {
        // All four must start equal to the first, so one reference state serves them all.
        const auto old = state(*firmware[0].config);
        for (const auto& fw : firmware) {
            ASSERT_EQ(state(*fw.config), old);
        }
        for (auto& lum : luminaires) {
            lum->ClearRequests();
        }
        const pid_t pid =
            Spawn({"--json", "--jobs", "1", "config", "write", "--file", "plan.cfg", "--all"});
        ASSERT_GT(pid, 0);
        // The first luminaire is done and told while the second is being written.
        const bool second = Eventually([&] {
            int begun = 0;
            for (const auto& lum : luminaires) {
                begun += CountRequests(*lum, 'Q') > 0 ? 1 : 0;
            }
            return begun == 2;
        });
        // Read before the signal: exactly one result line shows results are printed as each
        // luminaire finishes, not at the run's end.
        const size_t toldBefore = OutLines();
        kill(pid, signal);
        ASSERT_TRUE(second) << Err();
        EXPECT_EQ(toldBefore, 1u) << "the first result waited for the run's end";

        EXPECT_EQ(WaitExit(pid), 130) << signal << Err();
        EXPECT_THAT(Err(), HasSubstr("waiting for 1 configuration write to finish; press "
                                     "Ctrl-C again to abandon it"));
        int written = 0;
        for (size_t i = 0; i < firmware.size(); ++i) {
            const auto now = state(*firmware[i].config);
            // A luminaire is whole when it got no 'X' request or exactly one per row; any count in
            // between means half written.
            const bool whole = CountRequests(*luminaires[i], 'X') == 0 ||
                               CountRequests(*luminaires[i], 'X') == sim::ConfigFirmware::kRows;
            EXPECT_TRUE(whole) << "Tcp Lamp " << i + 1 << " half written on signal " << signal;
            written += now == old ? 0 : 1;
        }
        // Two changed: the one finished before the signal and the one under way when it came; the
        // last two were never begun.
        EXPECT_EQ(written, 2) << "the one under way finished, none was begun after";
        // Back to the factory's for the next signal.
        for (const auto& fw : firmware) {
            fw.config->SetParams(old.first);
            for (int row = 0; row < sim::ConfigFirmware::kRows; ++row) {
                fw.config->SetRow(row, old.second[static_cast<size_t>(row)]);
            }
        }
    }
}

// Ctrl-C at the password prompt: the terminal gets its echo back.
TEST_F(SignalTest, CtrlCAtThePasswordPromptRestoresTheEcho) {
    // No --password-file here, so the program prompts; forkpty gives the child a pseudo-terminal,
    // and the test reads and writes its master side.
    std::vector<std::string> all{TARVEK_CLI_EXE, "--data-dir", folder.Path().string(),
                                 "--login",      "status",     "--all"};
    std::vector<char*> argv;
    for (auto& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string shown;
    // Reads the master without blocking until the prompt text has appeared.
    const bool prompted = Eventually([&] {
        pollfd ready{master, POLLIN, 0};
        char buffer[256];
        if (poll(&ready, 1, 0) > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            // A read returning 0 or -1 appends nothing.
            shown.append(buffer, n > 0 ? static_cast<size_t>(n) : 0);
        }
        return shown.find("Password: ") != std::string::npos;
    });
    termios during{};
    // The terminal modes while the prompt is up, expected to have echo off.
    tcgetattr(master, &during);
    const char ctrlC = '\x03';  // the terminal makes it SIGINT
    (void)!write(master, &ctrlC, 1);
    const int exit = WaitExit(pid, std::chrono::seconds(20));
    termios after{};
    // Read after the child has ended, so it shows the modes the program left behind.
    const int got = tcgetattr(master, &after);
    close(master);

    ASSERT_TRUE(prompted) << shown;
    EXPECT_EQ(during.c_lflag & ECHO, 0u) << "no echo while the password is typed";
    EXPECT_EQ(exit, 130);
    ASSERT_EQ(got, 0);
    EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo left off";
}

}  // namespace
