// Bounds that must hold whatever the air does: a request is never disturbed
// by what its own wait pumps, a close always ends, and a peer that never
// stops sending cannot hold an exchange open.

#include <atomic>
#include <functional>
#include <thread>

#include "LinkFixture.h"
#include "link/CCommunicationThread.h"
#include "platform/Clock.h"
#include "platform/UiPump.h"
#include "sim/TcpLuminaireServer.h"
#include "tests/support/ConnectOnlyBackend.h"
#include "tests/support/Watchdog.h"
#include "wcl/TcpBackend.h"
#include "wcl/WclResult.h"

using lnk::CCommunicationLuminaire;
using lnk::Message;
using sim::EmulatedLuminaire;
using testing_support::Watchdog;
using namespace std::chrono_literals;

namespace {

class LinkBounds : public testing_link::AirTest {
protected:
    void TearDown() override {
        platform::UiPump::Install(nullptr);
        AirTest::TearDown();
    }

    std::unique_ptr<CCommunicationLuminaire> Started(const std::string& address) {
        auto lum = std::make_unique<CCommunicationLuminaire>(wcl::CwclBluetoothRadio(0, 0), address,
                                                             &sink, &boxes);
        EXPECT_TRUE(lum->StartThread());
        return lum;
    }
};

// Answers false, then from its n-th question on true, each answer after
// a pause: a cancel check that takes its time.
class SlowCancel final : public lnk::CancelSource {
public:
    SlowCancel(int cancelAt, int64_t delayMs) : cancelAt_(cancelAt), delayMs_(delayMs) {}
    bool CancelRequested() override {
        platform::SleepRealMs(delayMs_);
        return ++asked_ >= cancelAt_;
    }

private:
    int cancelAt_;
    int64_t delayMs_;
    std::atomic<int> asked_{0};
};

// A radio whose connections never report anything: no connect result, and
// no disconnect event after a close.
class DeafBackend final : public testing_support::ConnectOnlyBackend {
public:
    class Deaf final : public wcl::Connection {
    public:
        int Write(std::span<const uint8_t>) override { return wcl::WCL_E_SUCCESS; }
        void Disconnect() override {}
    };
    int Connect(const wcl::ConnectParams&, std::shared_ptr<wcl::ConnectionSink>,
                std::unique_ptr<wcl::Connection>& connection) override {
        ++connects;
        connection = std::make_unique<Deaf>();
        return wcl::WCL_E_SUCCESS;
    }
    std::atomic<int> connects{0};
};

int64_t ElapsedMs(int64_t start) {
    return platform::SteadyNowMs() - start;
}

}  // namespace

// The list's poll and posted answers run inside the pump of a synchronous
// request's wait; they must neither break nor merge with that request.
TEST_F(LinkBounds, PumpedPollDuringARequestNeverDisturbsIt) {
    auto& emu = AddOpenLuminaire("00:00:00:00:05:01");
    emu.SetHandler('e', [](const Message&) { return EmulatedLuminaire::Reply{0, {7, 8}}; });
    emu.SetHandler('K', [](const Message&) { return EmulatedLuminaire::Reply{0, {}}; });
    auto lum = Connected("00:00:00:00:05:01");
    int refused = 0;
    int pumps = 0;
    platform::UiPump::Install([&] {
        ++pumps;
        if (!lum->RequestAsync(Message::Request('K', {1}), {.markError = true})) {
            ++refused;
        }
    });
    Watchdog dog(60s, "synchronous requests under a pumped poll");
    for (int run = 0; run < 6; ++run) {
        emu.BusyFor(4);  // keeps the request in flight for several pump slices
        Message answer;
        EXPECT_TRUE(lum->Request(Message::Request('e'), answer, lnk::kReportErrors)) << run;
        EXPECT_EQ(answer, Message::Answer('e', 0, {7, 8})) << run;
        EXPECT_FALSE(lum->communicationError) << run;
        EXPECT_FALSE(lum->RequestInFlight());
    }
    platform::UiPump::Install(nullptr);
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(refused, pumps);  // nothing got through while a request was in flight
    EXPECT_TRUE(boxes.Shown().empty());
    for (const auto& request : emu.Requests()) {
        EXPECT_NE(request.Command(), 'K');
    }
    // Outside a request the asynchronous hand-off works as before.
    ASSERT_TRUE(lum->RequestAsync(Message::Request('K', {2}), {.markError = true}));
    const auto posted = sink.Take(5000);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->command, 'K');
}

// The connect fails while the cancel check runs; the close that follows
// the cancel must still end, on both backends.
TEST_F(LinkBounds, CancelAsTheConnectFailsStillCloses) {
    struct Case {
        const char* name;
        std::function<std::string()> install;  // returns the address to connect
    };
    std::unique_ptr<sim::TcpLuminaireServer> unused;
    const std::vector<Case> cases = {
        {"sim",
         [&] {
             sim::LinkFaults faults;
             faults.refuseConnect = true;
             AddOpenLuminaire("00:00:00:00:05:02").SetFaults(faults);
             wcl::Backends::Install(air);
             return std::string("00:00:00:00:05:02");
         }},
        {"tcp",
         [&] {
             // Nothing listens on port 1: the connect is refused at once.
             wcl::TcpBackend::Peer peer{"00:00:00:00:05:03", "Nobody", 0x0800E8, "127.0.0.1", 1};
             wcl::Backends::Install(std::make_shared<wcl::TcpBackend>(std::vector{peer}));
             return peer.address;
         }},
    };
    for (const auto& c : cases) {
        const std::string address = c.install();
        auto lum = Started(address);
        SlowCancel cancel(2, 300);  // the failure arrives during the second check
        {
            Watchdog dog(20s, std::string("close after a failed connect, ") + c.name);
            const int64_t start = platform::SteadyNowMs();
            EXPECT_FALSE(lum->ConnectLuminaire(&cancel)) << c.name;
            // The failed connect itself completed the close: no need for the
            // close's last-resort limit.
            EXPECT_LT(ElapsedMs(start), lnk::CCommunicationThread::kCloseLimitMs) << c.name;
        }
        if (std::string(c.name) == "sim") {
            // The link is closed for real: the next connect starts afresh.
            air->Find(address)->SetFaults({});
            EXPECT_TRUE(lum->ConnectLuminaire(nullptr)) << c.name;
        }
    }
}

// A library that never reports the close: the close gives up after its
// limit, and the next connect starts from closed.
TEST_F(LinkBounds, CloseEndsWhenTheLibraryNeverConfirmsIt) {
    auto deaf = std::make_shared<DeafBackend>();
    wcl::Backends::Install(deaf);
    auto lum = Started("00:00:00:00:05:04");
    Watchdog dog(20s, "close without a disconnect event");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SlowCancel cancel(2, 0);  // cancelled just after Connect
        const int64_t start = platform::SteadyNowMs();
        EXPECT_FALSE(lum->ConnectLuminaire(&cancel));
        EXPECT_GE(ElapsedMs(start), lnk::CCommunicationThread::kCloseLimitMs);
        EXPECT_EQ(deaf->connects, attempt);  // the client was closed again
    }
}

// Quitting (the program closes) during a connect ends it at once instead
// of after the 15 s connect time-out.
TEST_F(LinkBounds, QuitDuringConnectingEndsIt) {
    AddOpenLuminaire("00:00:00:00:05:05").SetConnectDelayMs(60000);
    auto lum = Started("00:00:00:00:05:05");
    Watchdog dog(30s, "quit during connecting");
    const int64_t start = platform::SteadyNowMs();
    std::atomic<bool> connected{true};
    std::thread scan([&] { connected = lum->ConnectLuminaire(nullptr); });
    platform::SleepRealMs(300);
    lum->StopThread();
    scan.join();
    EXPECT_FALSE(connected);
    EXPECT_LT(ElapsedMs(start), 8000);
    EXPECT_EQ(air->OpenConnections(), 0);
}

// A peer that keeps sending (noise, or frames under a sequence nobody waits
// for), also right after a busy answer: the request fails within its three
// 150 ms windows (and one busy pause), not when the peer stops, and the
// link still works once the flood is over.
TEST_F(LinkBounds, NeverEndingAnswerFailsWithinItsWindows) {
    struct Case {
        const char* name;
        bool tcp;
        bool frames;
        bool afterBusy;
    };
    const std::vector<Case> cases = {
        {"sim, noise", false, false, false},
        {"sim, stale frames", false, true, false},
        {"sim, noise after a busy answer", false, false, true},
        {"tcp, noise", true, false, false},
        {"tcp, stale frames", true, true, false},
        {"tcp, noise after a busy answer", true, false, true},
    };
    constexpr int kFloodMs = 6000;
    int n = 0;
    for (const auto& c : cases) {
        const std::string address = "00:00:00:00:06:" + std::to_string(10 + n++);
        std::shared_ptr<EmulatedLuminaire> tcpPeer;
        std::unique_ptr<sim::TcpLuminaireServer> server;
        EmulatedLuminaire* emu = nullptr;
        if (c.tcp) {
            tcpPeer = std::make_shared<EmulatedLuminaire>(address, "Lamp TCP");
            server = std::make_unique<sim::TcpLuminaireServer>(tcpPeer);
            wcl::TcpBackend::Peer peer{address, "Lamp TCP", 0x0800E8, "127.0.0.1", server->Port()};
            wcl::Backends::Install(std::make_shared<wcl::TcpBackend>(std::vector{peer}));
            emu = tcpPeer.get();
        } else {
            wcl::Backends::Install(air);
            emu = &AddOpenLuminaire(address);
        }
        emu->SetHandler('e', [](const Message&) { return EmulatedLuminaire::Reply{0, {1}}; });
        auto lum = Connected(address);
        sim::LinkFaults faults;
        faults.floodMs = kFloodMs;
        faults.floodFrames = c.frames;
        faults.floodAfter = c.afterBusy ? 1 : 0;
        if (c.afterBusy) {
            emu->BusyFor(1);
        }
        emu->SetFaults(faults);
        {
            Watchdog dog(60s, std::string("request under a flood, ") + c.name);
            Message answer;
            const int64_t start = platform::SteadyNowMs();
            EXPECT_FALSE(lum->Request(Message::Request('e'), answer, lnk::kSilent)) << c.name;
            // 3 x 150 ms (+ 100 ms busy pause), far below the flood's length.
            EXPECT_LT(ElapsedMs(start), kFloodMs / 2) << c.name;
        }
        emu->SetFaults({});
        lum.reset();  // closing the link ends the flood
    }
    wcl::Backends::Install(air);
}
