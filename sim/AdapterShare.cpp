/*
 * Shares one adapter's air time among links, taking them in turn by name. Queue appends a transfer
 * to its link's queue. StartPacket picks the next waiting link after the last one served and puts
 * at most packetBytes_ of its front transfer on the air. FinishPacket charges those bytes to that
 * link and returns the ids of completed transfers. Callers alternate StartPacket and FinishPacket,
 * with at most one packet on the air.
 */
#include "sim/AdapterShare.h"

#include <algorithm>
#include <cmath>

namespace sim {

// A non-positive rate becomes 1 B/s and the packet size at least 1 byte, so air time stays finite
// and every packet makes progress.
AdapterShare::AdapterShare(double bytesPerSecond, size_t packetBytes)
    : bytesPerSecond_(bytesPerSecond > 0 ? bytesPerSecond : 1),
      packetBytes_(std::max<size_t>(packetBytes, 1)) {}

bool AdapterShare::Queue(const std::string& link, size_t bytes, int64_t nowUs, uint64_t transfer) {
    LinkQueue& queue = links_[link];
    if (queue.transfers.empty()) {
        // Marks when the link went from idle to waiting; busyUs grows by the span from here until
        // the queue empties again.
        queue.waitingSinceUs = nowUs;
    }
    // A zero-byte transfer counts as one byte, so it still completes through a packet.
    queue.transfers.push_back({transfer, std::max<size_t>(bytes, 1)});
    mostSharing_ = std::max(mostSharing_, LinksWaiting());
    return !onAir_;
}

int AdapterShare::LinksWaiting() const {
    int waiting = 0;
    for (const auto& [name, queue] : links_) {
        waiting += queue.transfers.empty() ? 0 : 1;
    }
    return waiting;
}

std::optional<int64_t> AdapterShare::StartPacket(int64_t nowUs) {
    if (onAir_) {
        return onAir_->endUs;
    }
    // The next link after the last one served, wrapping round.
    auto it = links_.upper_bound(lastLink_);
    for (size_t tried = 0; tried < links_.size(); ++tried, ++it) {
        if (it == links_.end()) {
            it = links_.begin();
        }
        if (!it->second.transfers.empty()) {
            const size_t bytes = std::min(packetBytes_, it->second.transfers.front().left);
            const int64_t start = std::max(nowUs, freeAtUs_);
            // Example: 128 bytes at 20000 B/s gives ceil(6400) = 6400 µs. Any packet takes at
            // least 1 µs.
            const auto airUs = static_cast<int64_t>(std::ceil(bytes * 1e6 / bytesPerSecond_));
            onAir_ = Packet{it->first, bytes, start + std::max<int64_t>(airUs, 1)};
            lastLink_ = it->first;
            return onAir_->endUs;
        }
    }
    return std::nullopt;
}

std::vector<uint64_t> AdapterShare::FinishPacket() {
    std::vector<uint64_t> finished;
    if (!onAir_) {
        return finished;
    }
    const Packet packet = std::move(*onAir_);
    onAir_.reset();
    freeAtUs_ = packet.endUs;
    LinkQueue& queue = links_[packet.link];
    queue.figures.bytes += packet.bytes;
    Transfer& front = queue.transfers.front();
    // The packet was capped at the front transfer's remaining bytes, so `left` reaches exactly
    // zero and never wraps.
    front.left -= packet.bytes;
    if (front.left == 0) {
        finished.push_back(front.id);
        queue.transfers.pop_front();
    }
    if (queue.transfers.empty()) {
        // The link's busy time runs from when it began waiting to the end of its last packet, so
        // time spent waiting behind other links' packets is included.
        queue.figures.busyUs += packet.endUs - queue.waitingSinceUs;
    }
    return finished;
}

AdapterShare::LinkFigures AdapterShare::Figures(const std::string& link) const {
    const auto it = links_.find(link);
    return it == links_.end() ? LinkFigures{} : it->second.figures;
}

}  // namespace sim
