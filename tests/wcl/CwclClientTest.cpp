#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/AutoResetEvent.h"
#include "platform/WorkerThread.h"
#include "tests/support/ConnectOnlyBackend.h"
#include "wcl/Backend.h"
#include "wcl/CwclClient.h"
#include "wcl/WclResult.h"

using wcl::ClientState;

namespace {

// A radio the test plays by hand: it keeps the sink of the last connect so
// the test can raise that connection's events, as a backend thread would.
class HandBackend final : public testing_support::ConnectOnlyBackend {
public:
    class HandConnection final : public wcl::Connection {
    public:
        explicit HandConnection(HandBackend& air) : air_(air) {}
        int Write(std::span<const uint8_t>) override { return wcl::WCL_E_SUCCESS; }
        void Disconnect() override { ++air_.disconnects; }

    private:
        HandBackend& air_;
    };

    int Connect(const wcl::ConnectParams&, std::shared_ptr<wcl::ConnectionSink> s,
                std::unique_ptr<wcl::Connection>& connection) override {
        sink = std::move(s);
        connection = std::make_unique<HandConnection>(*this);
        return wcl::WCL_E_SUCCESS;
    }

    std::shared_ptr<wcl::ConnectionSink> sink;
    int disconnects = 0;  // touched on the owner's thread only
};

// The thread that owns the client: the test hands it one step at a time,
// and the client's events run only when a step pumps.
class Owner final : public platform::WorkerThread {
public:
    ~Owner() override {
        Do([this] { quit_ = true; });
        Join();
    }
    void Do(std::function<void()> step) {
        step_ = std::move(step);
        go_.Set();
        done_.Wait();
    }
    void Pump() {
        Do([this] { Queue().PumpAll(); });
    }

    std::unique_ptr<wcl::CwclClient> client;
    int connects = 0;
    int disconnects = 0;
    size_t received = 0;

protected:
    int Run() override {
        client = std::make_unique<wcl::CwclClient>();
        client->OnConnect = [this](int) { ++connects; };
        client->OnDisconnect = [this](int) { ++disconnects; };
        client->OnData = [this](const uint8_t*, size_t length) { received += length; };
        // No "ready" signal of its own: the first step's done says the client
        // exists. A separate one could end a later Do's wait before its step
        // ran, and the next Do would replace the step while it is being read.
        while (!quit_) {
            go_.Wait();
            step_();
            done_.Set();
        }
        client.reset();
        return 0;
    }

private:
    std::function<void()> step_;
    platform::AutoResetEvent go_, done_;
    bool quit_ = false;
};

class CwclClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        wcl::Backends::Install(air);
        ASSERT_TRUE(owner.Create());
        owner.Resume();
        owner.Do([] {});  // the client exists
    }
    void TearDown() override { wcl::Backends::Install(nullptr); }

    std::shared_ptr<HandBackend> air = std::make_shared<HandBackend>();
    Owner owner;
};

enum class Step { Connect, Succeeds, Fails, Disconnect, PeerGone, Abort };

}  // namespace

TEST_F(CwclClientTest, StateMachine) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        ClientState state;
        int onConnect, onDisconnect;
    };
    using enum Step;
    const std::vector<Case> cases = {
        {"connecting", {Connect}, ClientState::Connecting, 0, 0},
        {"connect succeeds", {Connect, Succeeds}, ClientState::Connected, 1, 0},
        {"connect fails", {Connect, Fails}, ClientState::Closed, 1, 0},
        {"close asked", {Connect, Succeeds, Disconnect}, ClientState::Closing, 1, 0},
        {"close completes", {Connect, Succeeds, Disconnect, PeerGone}, ClientState::Closed, 1, 1},
        {"peer drops", {Connect, Succeeds, PeerGone}, ClientState::Closed, 1, 1},
        {"cancel while connecting", {Connect, Disconnect, PeerGone}, ClientState::Closed, 0, 1},
        {"cancel as the connect fails", {Connect, Disconnect, Fails}, ClientState::Closed, 0, 0},
        {"cancel, then a late success",
         {Connect, Disconnect, Succeeds},
         ClientState::Closing,
         0,
         0},
        {"cancel, late success, closed",
         {Connect, Disconnect, Succeeds, PeerGone},
         ClientState::Closed,
         0,
         1},
        {"abort a close that never ends",
         {Connect, Succeeds, Disconnect, Abort},
         ClientState::Closed,
         1,
         0},
        {"events of an aborted link are ignored",
         {Connect, Succeeds, Disconnect, Abort, PeerGone},
         ClientState::Closed,
         1,
         0},
        {"connect again after abort",
         {Connect, Disconnect, Abort, Connect, Succeeds},
         ClientState::Connected,
         1,
         0},
    };
    for (const auto& c : cases) {
        owner.Do([&] {
            owner.client->Abort();
            owner.connects = owner.disconnects = 0;
        });
        std::shared_ptr<wcl::ConnectionSink> sink;
        for (const Step step : c.steps) {
            switch (step) {
                case Connect:
                    owner.Do([&] { EXPECT_EQ(owner.client->Connect(), wcl::WCL_E_SUCCESS); });
                    sink = air->sink;
                    break;
                case Succeeds:
                    sink->OnConnectResult(wcl::WCL_E_SUCCESS);
                    break;
                case Fails:
                    sink->OnConnectResult(wcl::WCL_E_CONNECT_FAILED);
                    break;
                case Disconnect:
                    owner.Do([&] { owner.client->Disconnect(); });
                    break;
                case PeerGone:
                    sink->OnDisconnected();
                    break;
                case Abort:
                    owner.Do([&] { owner.client->Abort(); });
                    break;
            }
            owner.Pump();
        }
        owner.Do([&] {
            EXPECT_EQ(owner.client->GetState(), c.state) << c.name;
            EXPECT_EQ(owner.connects, c.onConnect) << c.name;
            EXPECT_EQ(owner.disconnects, c.onDisconnect) << c.name;
        });
    }
}

TEST_F(CwclClientTest, DataOnlyWhileConnected) {
    owner.Do([&] { ASSERT_EQ(owner.client->Connect(), wcl::WCL_E_SUCCESS); });
    air->sink->OnData({1, 2, 3});  // before the link is up: not delivered
    air->sink->OnConnectResult(wcl::WCL_E_SUCCESS);
    air->sink->OnData({4, 5});
    owner.Pump();
    owner.Do([&] { EXPECT_EQ(owner.received, 2u); });
}

// A peer that sends faster than its owner reads can't grow the queue
// without end: blocks beyond the limit are dropped and counted.
TEST_F(CwclClientTest, ReceivedBlocksWaitingAreCapped) {
    owner.Do([&] { ASSERT_EQ(owner.client->Connect(), wcl::WCL_E_SUCCESS); });
    air->sink->OnConnectResult(wcl::WCL_E_SUCCESS);
    owner.Pump();
    constexpr int kSent = 1000;
    for (int i = 0; i < kSent; ++i) {
        air->sink->OnData(std::vector<uint8_t>(10, 0x55));  // the owner does not pump meanwhile
    }
    owner.Pump();
    owner.Do([&] {
        EXPECT_EQ(owner.received, 10u * wcl::CwclClient::kMaxQueuedBlocks);
        EXPECT_EQ(owner.client->DroppedBlocks(),
                  uint64_t{kSent - wcl::CwclClient::kMaxQueuedBlocks});
    });
    // Once read, the queue takes blocks again.
    air->sink->OnData({1});
    owner.Pump();
    owner.Do([&] { EXPECT_EQ(owner.received, 10u * wcl::CwclClient::kMaxQueuedBlocks + 1); });
}
