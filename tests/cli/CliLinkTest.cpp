/*
 * Covers two runs that go beyond a plain scan against the default emulated air: an upgrade of two
 * luminaires chosen by a name pattern, and scan and status over TCP. The TCP test uninstalls the
 * test air, serves two emulated luminaires on loopback, describes them in an environment variable,
 * and lets Run install the backend the way the program itself would.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "sim/EmulatedLuminaire.h"
#include "sim/FullFirmware.h"
#include "sim/TcpLuminaireServer.h"
#include "tests/cli/CliFixture.h"

namespace {

using ::testing::HasSubstr;
using testing_cli::CliRun;
using testing_cli::CliTest;
using testing_cli::WriteHex;

TEST_F(CliTest, UpgradesTwoLuminairesInParallel) {
    AddLuminaire("Main St 1");
    AddLuminaire("Main St 2");
    AddLuminaire("Park Lane 1");
    // Writes an image with major 2 and minor 7, which the upgraded luminaires must then report as
    // 2.07.00.
    const auto hex = WriteHex(folder.Path() / "new.hex", 2, 7);
    const CliRun run =
        Run({"--password-file", PasswordFile(), "--json", "upgrade", hex, "Main St *"});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    ASSERT_EQ(run.Objects().size(), 2u);
    for (const auto& object : run.Objects()) {
        EXPECT_EQ(object["outcome"], "upgraded") << object;
        EXPECT_EQ(object["version"], "2.07.00") << object;
    }
    // Both took the image and confirmed it; the one not chosen was left alone.
    EXPECT_EQ(firmware[0].bootloader->Confirmations(), 1);
    EXPECT_EQ(firmware[1].bootloader->Confirmations(), 1);
    // Park Lane 1 does not match "Main St *", so its bootloader must not have taken a single
    // block.
    EXPECT_EQ(firmware[2].bootloader->BlocksWritten(), 0u);
}

// Luminaires served over loopback TCP, reached through the TCP backend as the
// environment variables choose it.
TEST_F(CliTest, ScanAndStatusOverTcpPeers) {
    // Removes the fixture's air so that the TCP backend, installed by the run itself, is what the
    // program talks to.
    wcl::Backends::Install(nullptr);
    std::vector<std::shared_ptr<sim::EmulatedLuminaire>> luminaires;
    std::vector<std::unique_ptr<sim::TcpLuminaireServer>> servers;
    std::string peers;
    for (int i = 0; i < 2; ++i) {
        const std::string address = "00:1A:7D:00:01:1" + std::to_string(i);
        const std::string name = "Tcp Lamp " + std::to_string(i + 1);
        luminaires.push_back(std::make_shared<sim::EmulatedLuminaire>(address, name));
        luminaires.back()->SetPin("");
        sim::InstallFullFirmware(*luminaires.back());
        servers.push_back(std::make_unique<sim::TcpLuminaireServer>(luminaires.back()));
        // A port of 0 would mean the server is not listening, and the peer entry built below would
        // be useless.
        ASSERT_NE(servers.back()->Port(), 0);
        // Each peer entry has four fields separated by '|', and entries are separated by ';'. The
        // last field is the loopback host and port of that luminaire's server.
        peers += (peers.empty() ? "" : ";") + address + "|" + name +
                 "|0x0800E8|127.0.0.1:" + std::to_string(servers.back()->Port());
    }
    ::setenv("TARVEK_TCP_LUMINAIRES", peers.c_str(), 1);

    // true swaps in the process environment's installBackend, so "--backend tcp" is actually acted
    // on.
    const CliRun scan = Run({"--backend", "tcp", "scan", "--json"}, true);
    EXPECT_EQ(scan.exit, 0) << scan.err;
    ASSERT_EQ(scan.Objects().size(), 2u);
    EXPECT_EQ(scan.Of("Tcp Lamp 2")["address"], "00:1A:7D:00:01:11");

    const CliRun status = Run({"--backend", "tcp", "status", "--all", "--json"}, true);
    EXPECT_EQ(status.exit, 0) << status.err;
    for (const auto& object : status.Objects()) {
        EXPECT_EQ(object["ok"], true);
        EXPECT_EQ(object["dali_drivers"], 2);
    }
    ::unsetenv("TARVEK_TCP_LUMINAIRES");
    wcl::Backends::Install(nullptr);
}

}  // namespace
