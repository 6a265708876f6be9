#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// One adapter's radio time, shared by all its links: the adapter sends one
// packet at a time, taking the links that have bytes waiting in turn, so k
// links transferring at once each get 1/k of its throughput. Times are
// microseconds on the caller's clock; the class keeps no clock of its own,
// so its accounting is exact whatever the machine's timers do.
//
//   AdapterShare share(20000);                 // 20 kB/s
//   if (share.Queue("A", 600, now, 1)) end = share.StartPacket(now);
//   ... at *end: finished = share.FinishPacket(); end = share.StartPacket(*end);
class AdapterShare {
public:
    static constexpr size_t kDefaultPacketBytes = 128;

    // What one link got: its bytes sent and the time it had bytes waiting or
    // on the air. Its rate is the throughput it saw while it wanted some.
    struct LinkFigures {
        uint64_t bytes = 0;
        int64_t busyUs = 0;
        double BytesPerSecond() const { return busyUs > 0 ? bytes * 1e6 / busyUs : 0; }
    };

    explicit AdapterShare(double bytesPerSecond, size_t packetBytes = kDefaultPacketBytes);

    // Queues a transfer of `bytes` (at least one) behind the link's earlier
    // ones. True when the adapter is idle and StartPacket must be called.
    bool Queue(const std::string& link, size_t bytes, int64_t nowUs, uint64_t transfer);
    // Puts the next packet on the air no earlier than `nowUs` and not before
    // the last one ended; its end time, or nothing when no bytes wait.
    std::optional<int64_t> StartPacket(int64_t nowUs);
    // The packet on the air has ended: the transfers it completed.
    std::vector<uint64_t> FinishPacket();
    // When the last packet ended (or ends).
    int64_t FreeAtUs() const { return freeAtUs_; }

    LinkFigures Figures(const std::string& link) const;
    // The most links that had bytes waiting at the same time.
    int MostLinksSharing() const { return mostSharing_; }

private:
    struct Transfer {
        uint64_t id = 0;
        size_t left = 0;
    };
    struct LinkQueue {
        std::deque<Transfer> transfers;
        int64_t waitingSinceUs = 0;
        LinkFigures figures;
    };
    struct Packet {
        std::string link;
        size_t bytes = 0;
        int64_t endUs = 0;
    };
    int LinksWaiting() const;

    double bytesPerSecond_;
    size_t packetBytes_;
    std::map<std::string, LinkQueue> links_;
    std::string lastLink_;  // the turn goes on after it
    std::optional<Packet> onAir_;
    int64_t freeAtUs_ = 0;
    int mostSharing_ = 0;
};

}  // namespace sim
