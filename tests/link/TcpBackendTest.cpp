/*
 * Tests the TCP backend that carries the luminaire link over sockets. It covers parsing of the
 * peer list and a link that connects to an emulated luminaire served on loopback, reads the
 * version, exchanges a request and reconnects. It also covers a connect to an unreachable peer
 * that fails.
 */
#include <gtest/gtest.h>

#include "app/ScriptedMessageBoxes.h"
#include "link/AnswerSink.h"
#include "link/CCommunicationLuminaire.h"
#include "sim/TcpLuminaireServer.h"
#include "wcl/TcpBackend.h"

using lnk::Message;

TEST(TcpBackend, ParsesPeerList) {
    // Peers are separated by ';', each with address|name|class|host:port fields. The class reads
    // as hex with 0x or as decimal, such as 2048 here.
    const auto peers = wcl::TcpBackend::ParsePeers(
        "00:11:22:33:44:55|Lamp 1|0x0800E8|127.0.0.1:7001;AA:BB|Lamp 2|2048|localhost:7002");
    ASSERT_TRUE(peers);
    ASSERT_EQ(peers->size(), 2u);
    EXPECT_EQ((*peers)[0].classOfDevice, 0x0800E8u);
    EXPECT_EQ((*peers)[0].port, 7001);
    EXPECT_EQ((*peers)[1].name, "Lamp 2");
    EXPECT_EQ((*peers)[1].host, "localhost");

    for (const char* bad :
         {"a|b|c", "a|b|0x1|host", "a|b|zz|h:1", "a|b|1|h:0", "|b|1|h:1", "a|b|1|h:70000"}) {
        EXPECT_FALSE(wcl::TcpBackend::ParsePeers(bad)) << bad;
    }
    // An empty list parses to no peers rather than failing.
    EXPECT_TRUE(wcl::TcpBackend::ParsePeers("")->empty());
}

TEST(TcpBackend, LinkTalksToAPeerOverLoopback) {
    auto emu = std::make_shared<sim::EmulatedLuminaire>("00:11:22:33:44:55", "Lamp TCP");
    // Identity fields 4, 1 and 2 come back as the version text 4.01.02.
    emu->SetIdentity({"Z4EV", 4, 1, 2, false});
    emu->SetHandler('e', [](const Message&) {
        return sim::EmulatedLuminaire::Reply{0, {0x10, 0x02, 0x03}};
    });
    sim::TcpLuminaireServer server(emu);
    // The server listens on a port chosen at run time; a port of 0 would mean it has none.
    ASSERT_NE(server.Port(), 0);
    wcl::TcpBackend::Peer peer{"00:11:22:33:44:55", "Lamp TCP", 0x0800E8, "127.0.0.1",
                               server.Port()};
    wcl::Backends::Install(std::make_shared<wcl::TcpBackend>(std::vector{peer}));

    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink sink;
    {
        lnk::CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), peer.address, &sink,
                                         &boxes);
        ASSERT_TRUE(lum.StartThread());
        ASSERT_TRUE(lum.ConnectLuminaire(nullptr));
        EXPECT_EQ(lum.VersionText(), "4.01.02");
        Message answer;
        ASSERT_TRUE(lum.Request(Message::Request('e'), answer, lnk::kReportErrors));
        EXPECT_EQ(answer, Message::Answer('e', 0, {0x10, 0x02, 0x03}));
        lum.DisconnectLuminaire(nullptr);
        ASSERT_TRUE(lum.ConnectLuminaire(nullptr));
        // Disconnecting and connecting again opens a second TCP session on the server.
        EXPECT_EQ(emu->ConnectCount(), 2);
    }
    wcl::Backends::Install(nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(TcpBackend, UnreachablePeerFailsToConnect) {
    // The peer points at port 1 on loopback, where the connect is expected to fail.
    wcl::TcpBackend::Peer peer{"00:11:22:33:44:56", "Nobody", 0x0800E8, "127.0.0.1", 1};
    wcl::Backends::Install(std::make_shared<wcl::TcpBackend>(std::vector{peer}));
    app::ScriptedMessageBoxes boxes;
    {
        lnk::CCommunicationLuminaire lum(wcl::CwclBluetoothRadio(0, 0), peer.address, nullptr,
                                         &boxes);
        ASSERT_TRUE(lum.StartThread());
        EXPECT_FALSE(lum.ConnectLuminaire(nullptr));
    }
    wcl::Backends::Install(nullptr);
}
