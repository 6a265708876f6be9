/*
 * Queues received bytes in one fixed array and moves the already-read part out of the way on each
 * append.
 */
#include "link/ReceiveBuffer.h"

#include <algorithm>
#include <cstring>

namespace lnk {

size_t ReceiveBuffer::Append(const uint8_t* data, size_t length) {
    if (read_ > 0) {
        // Move the unread tail to the front to make room.
        std::memmove(bytes_.data(), bytes_.data() + read_, count_ - read_);
        count_ -= read_;
        read_ = 0;
    }
    // Bytes beyond the free space are dropped; for example, with 590 unread and 20 offered, 9 are
    // kept.
    const size_t kept = std::min(length, kCapacity - count_);
    if (kept > 0) {
        std::memcpy(bytes_.data() + count_, data, kept);
    }
    count_ += kept;
    return kept;
}

std::optional<uint8_t> ReceiveBuffer::Next() {
    if (read_ >= count_) {
        return std::nullopt;
    }
    return bytes_[read_++];
}

}  // namespace lnk
