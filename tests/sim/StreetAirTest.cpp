// The emulated street on the air's own thread: the range window, paging one
// connect at a time and the adapter's shared throughput. Figures come from
// the air's accounting; wall time is only ever a lower bound here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/FrameCodec.h"
#include "link/Message.h"
#include "sim/SimAir.h"
#include "sim/Street.h"
#include "wcl/WclResult.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// Holds what the air reports for one connection under one mutex. Each callback notifies all
// waiters, so every Wait method re-checks its own condition and ignores wake-ups meant for the
// others.
class RecordingSink final : public wcl::ConnectionSink {
public:
    void OnConnectResult(int result) override {
        std::lock_guard lock(mutex_);
        result_ = result;
        // The arrival time is kept so ConnectsArePagedOneAtATime can measure, in wall time, how
        // long the last of several connects took.
        connectedAt_ = Clock::now();
        cv_.notify_all();
    }
    void OnData(std::vector<uint8_t> bytes) override {
        std::lock_guard lock(mutex_);
        received_ += bytes.size();
        cv_.notify_all();
    }
    void OnDisconnected() override {
        std::lock_guard lock(mutex_);
        disconnected_ = true;
        cv_.notify_all();
    }

    // The connect's result, or 1 when none came in time.
    int WaitResult() {
        std::unique_lock lock(mutex_);
        // Up to 10 s; data or a disconnect arriving first wakes this wait but does not end it,
        // since only a change of result_ counts.
        cv_.wait_for(lock, std::chrono::seconds(10), [&] { return result_ != 1; });
        return result_;
    }
    bool WaitData() {
        std::unique_lock lock(mutex_);
        // Any non-empty delivery ends the wait; false means 10 s passed without a byte.
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return received_ > 0; });
    }
    bool WaitDisconnected() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return disconnected_; });
    }
    Clock::time_point ConnectedAt() {
        std::lock_guard lock(mutex_);
        return connectedAt_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    // 1 means "no result yet"; WaitResult waits for any other value.
    int result_ = 1;
    size_t received_ = 0;
    bool disconnected_ = false;
    Clock::time_point connectedAt_;
};

// Each test gets a fresh SimAir with one radio, number 0, which Discover also uses; AddStreet then
// fills it with lamps.
class StreetAirTest : public ::testing::Test {
protected:
    void SetUp() override {
        air = std::make_shared<SimAir>();
        air->AddRadio(0);
    }

    void AddStreet(int count) {
        const auto street = Street::Generate(count);
        // An ASSERT in a void helper only leaves AddStreet; the calling test keeps running with no
        // lamps.
        ASSERT_TRUE(street.Ok());
        Street::AddTo(*air, street.lamps);
        for (const auto& lamp : street.lamps) {
            // Every added lamp is looked up by its address and has its pin set the same way before
            // any test connects to it.
            air->Find(lamp.address)->SetPin("");
        }
        // Generated order is kept, so lamps[i] is lamp number i + 1.
        lamps = street.lamps;
    }

    // The sink is shared so the air can keep calling it; the connection comes back through
    // Connect's out parameter.
    struct Open {
        std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
        std::unique_ptr<wcl::Connection> connection;
    };

    // Returns as soon as the connect is started; its outcome arrives later through
    // sink->WaitResult. EXPECT rather than ASSERT, so a refused start still hands back an Open.
    Open Connect(const std::string& address, int timeoutMs = 15000) {
        Open open;
        wcl::ConnectParams params;
        params.address = address;
        params.timeoutMs = timeoutMs;
        EXPECT_EQ(air->Connect(params, open.sink, open.connection), wcl::WCL_E_SUCCESS);
        return open;
    }

    std::vector<std::string> Discover() {
        struct Sink final : wcl::DiscoverySink {
            std::mutex mutex;
            std::condition_variable cv;
            bool done = false;
            std::vector<std::string> found;
            // The status argument is ignored; only the addresses are compared.
            void OnDiscoveryComplete(int, std::vector<std::string> addresses) override {
                std::lock_guard lock(mutex);
                found = std::move(addresses);
                done = true;
                cv.notify_all();
            }
        };
        auto sink = std::make_shared<Sink>();
        EXPECT_EQ(air->StartDiscovery(0, 1, true, sink), wcl::WCL_E_SUCCESS);
        std::unique_lock lock(sink->mutex);
        // The predicate is checked before any waiting, so a discovery that finished before the
        // lock was taken is not missed. After 10 s without completion, found is still empty.
        sink->cv.wait_for(lock, std::chrono::seconds(10), [&] { return sink->done; });
        return sink->found;
    }

    static std::vector<uint8_t> VersionRequest() {
        // The codec's result is dereferenced without a check. The luminaire answers this request,
        // which is how WaitData detects a working link.
        return *lnk::FrameCodec::Encode(lnk::Message::Request('v').Bytes(), 7);
    }

    std::shared_ptr<SimAir> air;
    std::vector<StreetLamp> lamps;
};

// SetRange(first, count) puts the lamps with 0-based index first to first + count - 1 in range. So
// {100, 4} means lamps 101 to 104, {298, 10} is cut off at lamp 300, and {400, 5} lies past the
// end and shows none.
TEST_F(StreetAirTest, TheRangeWindowShowsOnlyTheLuminairesInRange) {
    AddStreet(300);
    struct Window {
        int first;
        int count;
        std::vector<int> expected;  // lamp numbers
    };
    const std::vector<Window> windows{
        {0, 3, {1, 2, 3}}, {100, 4, {101, 102, 103, 104}}, {298, 10, {299, 300}}, {400, 5, {}}};
    for (const auto& window : windows) {
        air->SetRange(window.first, window.count);
        std::vector<std::string> expected;
        for (const int number : window.expected) {
            // Window numbers are 1-based, while lamps is 0-based.
            expected.push_back(lamps[static_cast<size_t>(number - 1)].address);
        }
        auto found = Discover();
        // The addresses are fixed-width hex, so they sort in lamp order and match the expected
        // list, which was built in ascending lamp numbers.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << "window at " << window.first;
        std::string name;
        // Lamp 51 (index 50) is outside every window above, so the air must not answer for it.
        EXPECT_EQ(air->GetName(0, lamps[50].address, name), wcl::WCL_E_DEVICE_NOT_FOUND);
    }
    air->SetRange(0, -1);
    EXPECT_EQ(Discover().size(), 300u) << "a negative count puts the whole street in range";
}

TEST_F(StreetAirTest, AConnectToALuminaireOutOfRangeTimesOut) {
    AddStreet(20);
    air->SetRange(0, 5);
    // Lamp 11 lies outside the window of lamps 1 to 5. A 150 ms timeout keeps the wait short.
    auto open = Connect(lamps[10].address, 150);
    EXPECT_EQ(open.sink->WaitResult(), wcl::WCL_E_CONNECT_TIMEOUT);
}

TEST_F(StreetAirTest, ALinkDropsWhenItsLuminaireLeavesTheRange) {
    AddStreet(20);
    air->SetRange(0, 5);
    // Lamp 3 is in range at first; the window of 5..5 covers lamps 6 to 10, so it drops out.
    auto open = Connect(lamps[2].address);
    ASSERT_EQ(open.sink->WaitResult(), wcl::WCL_E_SUCCESS);
    ASSERT_EQ(open.connection->Write(VersionRequest()), wcl::WCL_E_SUCCESS);
    ASSERT_TRUE(open.sink->WaitData());
    air->SetRange(5, 5);  // the engineer walked on
    // The drop is expected to surface at the next write, which is why the test writes again before
    // waiting.
    ASSERT_EQ(open.connection->Write(VersionRequest()), wcl::WCL_E_SUCCESS);
    EXPECT_TRUE(open.sink->WaitDisconnected());
}

TEST_F(StreetAirTest, ConnectsArePagedOneAtATime) {
    AddStreet(7);
    constexpr int kPageMs = 20;
    // Seven connects are asked for together. If each page has to wait for the previous one, they
    // must span at least 7 × 20 ms = 140 ms, in both the air's microseconds and in wall time.
    air->SetPageMs(kPageMs);
    const auto asked = Clock::now();
    std::vector<Open> opens;
    for (const auto& lamp : lamps) {
        opens.push_back(Connect(lamp.address));
    }
    Clock::time_point last = asked;
    for (auto& open : opens) {
        ASSERT_EQ(open.sink->WaitResult(), wcl::WCL_E_SUCCESS);
        // last becomes the latest connect time of all seven.
        last = std::max(last, open.sink->ConnectedAt());
    }
    const auto pages = air->Pages();
    EXPECT_EQ(pages.pages, 7);
    EXPECT_EQ(pages.mostAtOnce, 1) << "two pages were on the air together";
    EXPECT_GE(pages.lastEndUs - pages.firstStartUs, 7 * kPageMs * 1000);
    EXPECT_GE(last - asked, std::chrono::milliseconds(7 * kPageMs));
}

TEST_F(StreetAirTest, WithoutAPageTimeConnectsDoNotWaitForEachOther) {
    AddStreet(3);
    std::vector<Open> opens;
    for (const auto& lamp : lamps) {
        opens.push_back(Connect(lamp.address));
    }
    for (auto& open : opens) {
        EXPECT_EQ(open.sink->WaitResult(), wcl::WCL_E_SUCCESS);
    }
    // When no page time is set, the air counts no pages at all.
    EXPECT_EQ(air->Pages().pages, 0);
}

TEST_F(StreetAirTest, LinksTransferringAtOnceShareTheAdapter) {
    AddStreet(3);
    constexpr double kRate = 40000;
    constexpr size_t kBytes = 4000;
    ASSERT_TRUE(air->SetThroughput(kRate));
    for (size_t links = 1; links <= 3; ++links) {
        std::vector<Open> opens;
        for (size_t i = 0; i < links; ++i) {
            opens.push_back(Connect(lamps[i].address));
            ASSERT_EQ(opens.back().sink->WaitResult(), wcl::WCL_E_SUCCESS);
        }
        // Figures accumulate per address across rounds, so each round measures the difference from
        // this snapshot.
        std::vector<AdapterShare::LinkFigures> before;
        for (size_t i = 0; i < links; ++i) {
            before.push_back(air->Throughput(lamps[i].address));
        }
        // Bytes no frame starts with: the luminaire ignores them, the adapter carries them.
        // Held back until every link has written, so that all start at once
        // however late this thread runs.
        std::promise<void> go;
        // The posted task blocks the air's thread until go is set. Every write therefore queues up
        // behind it, and all of them reach the adapter together.
        air->Air().Post([ready = go.get_future().share()] { ready.wait(); });
        const std::vector<uint8_t> noise(kBytes, 0x00);
        for (auto& open : opens) {
            EXPECT_EQ(open.connection->Write(noise), wcl::WCL_E_SUCCESS);
        }
        go.set_value();
        for (size_t i = 0; i < links; ++i) {
            // Polls for up to 1000 × 5 ms = 5 s, until all of this round's bytes are counted for
            // the link.
            for (int wait = 0; wait < 1000; ++wait) {
                if (air->Throughput(lamps[i].address).bytes >= before[i].bytes + kBytes) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const auto after = air->Throughput(lamps[i].address);
            // Exactly kBytes: no answer traffic is added, because the luminaire ignores the noise.
            ASSERT_EQ(after.bytes - before[i].bytes, kBytes);
            // The rate comes from the adapter's busy time, not from wall time. For example, with 2
            // links, 4000 bytes over about 200 000 µs is 20 000 B/s, expected within 15 % of 40
            // 000 / 2.
            const double rate = (after.bytes - before[i].bytes) * 1e6 /
                                static_cast<double>(after.busyUs - before[i].busyUs);
            EXPECT_NEAR(rate, kRate / static_cast<double>(links), kRate / links * 0.15)
                << links << " links, link " << i;
        }
        // In round k, k links shared the adapter at once, so the expected figure rises 1, 2, 3.
        EXPECT_EQ(static_cast<size_t>(air->MostLinksSharing()), std::max<size_t>(links, 1));
    }
}

TEST_F(StreetAirTest, RequestsAndAnswersCrossALimitedAdapter) {
    AddStreet(2);
    ASSERT_TRUE(air->SetThroughput(20000));
    auto open = Connect(lamps[0].address);
    ASSERT_EQ(open.sink->WaitResult(), wcl::WCL_E_SUCCESS);
    ASSERT_EQ(open.connection->Write(VersionRequest()), wcl::WCL_E_SUCCESS);
    ASSERT_TRUE(open.sink->WaitData());
    const auto figures = air->Throughput(lamps[0].address);
    // The adapter counts both directions, so the total must exceed the request alone.
    EXPECT_GT(figures.bytes, VersionRequest().size()) << "the answer crossed the adapter too";
}

}  // namespace
}  // namespace sim
