#include "sim/AdapterShare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

struct Arrival {
    std::string link;
    size_t bytes;
    int64_t atUs;
};

// Runs the adapter as the air's thread would, with time jumping from one
// packet's end to the next; returns when each transfer finished.
std::vector<int64_t> RunAdapter(AdapterShare& share, std::vector<Arrival> arrivals) {
    std::vector<int64_t> finished(arrivals.size(), -1);
    size_t next = 0;
    int64_t now = 0;
    std::optional<int64_t> end;
    while (next < arrivals.size() || end) {
        if (next < arrivals.size() && (!end || arrivals[next].atUs <= *end)) {
            now = std::max(now, arrivals[next].atUs);
            if (share.Queue(arrivals[next].link, arrivals[next].bytes, now, next)) {
                end = share.StartPacket(now);
            }
            ++next;
            continue;
        }
        now = *end;
        for (const uint64_t id : share.FinishPacket()) {
            finished[id] = now;
        }
        end = share.StartPacket(now);
    }
    return finished;
}

struct ShareCase {
    int links;
    double rate;
    size_t bytes;
};

class EqualShares : public ::testing::TestWithParam<ShareCase> {};

TEST_P(EqualShares, KLinksTransferringAtOnceEachGetOneKth) {
    const auto [links, rate, bytes] = GetParam();
    AdapterShare share(rate);
    std::vector<Arrival> arrivals;
    for (int i = 0; i < links; ++i) {
        arrivals.push_back({"L" + std::to_string(i), bytes, 0});
    }
    const auto finished = RunAdapter(share, arrivals);
    for (int i = 0; i < links; ++i) {
        const auto figures = share.Figures("L" + std::to_string(i));
        EXPECT_EQ(figures.bytes, bytes);
        EXPECT_NEAR(figures.BytesPerSecond(), rate / links, rate / links * 0.05) << "link " << i;
    }
    // Shared in turn: all end together, when the last byte could at the earliest.
    const double allUs = links * bytes * 1e6 / rate;
    for (const int64_t end : finished) {
        EXPECT_GE(end, allUs * 0.95);
        EXPECT_LE(end, allUs * 1.05);
    }
    EXPECT_EQ(share.MostLinksSharing(), links);
}

INSTANTIATE_TEST_SUITE_P(Table, EqualShares,
                         ::testing::Values(ShareCase{1, 20000, 4000}, ShareCase{2, 20000, 4000},
                                           ShareCase{3, 20000, 6000}, ShareCase{7, 50000, 12800},
                                           ShareCase{2, 1000, 2560}));

TEST(AdapterShare, ALinkAloneHasTheWholeAdapterUntilAnotherJoins) {
    AdapterShare share(10000, 100);  // 10 ms a packet
    // A alone for 100 ms (1000 bytes), then B joins and both share.
    const auto finished = RunAdapter(share, {{"A", 3000, 0}, {"B", 1000, 100000}});
    // B's 1000 bytes take 200 ms at half the rate: done at about 300 ms;
    // A's last 1000 bytes after that, alone again, by 400 ms.
    EXPECT_NEAR(static_cast<double>(finished[1]), 300000, 10000);
    EXPECT_EQ(finished[0], 400000);
    EXPECT_NEAR(share.Figures("B").BytesPerSecond(), 5000, 300);
}

TEST(AdapterShare, ALinksTransfersFinishInTheirOrder) {
    AdapterShare share(10000, 100);
    const auto finished = RunAdapter(share, {{"A", 250, 0}, {"A", 10, 0}, {"B", 10, 0}});
    EXPECT_LT(finished[0], finished[1]);
    EXPECT_LT(finished[2], finished[0]) << "B's short answer must not wait for all of A";
}

TEST(AdapterShare, AnIdleAdapterStartsAtTheNextArrivalNotEarlier) {
    AdapterShare share(1000, 100);  // 100 ms a packet
    const auto finished = RunAdapter(share, {{"A", 100, 0}, {"A", 100, 500000}});
    EXPECT_EQ(finished[0], 100000);
    EXPECT_EQ(finished[1], 600000);
    EXPECT_NEAR(share.Figures("A").BytesPerSecond(), 1000, 1);
}

}  // namespace
}  // namespace sim
