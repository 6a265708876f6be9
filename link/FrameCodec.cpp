/*
 * Wraps a Message in a byte-stuffed frame, parses such frames back, and gathers them one byte at a
 * time from a stream. Encode and DecodeAny are stateless inverses; Decode and Gather add a
 * sequence-number check. Each codec object keeps one gathering buffer: Store restarts it at every
 * STX and reports each stored ETX, Finish decodes everything since the last STX, and Result()
 * holds the last complete frame. NextSequence draws from one atomic counter shared by the whole
 * process.
 */
#include "link/FrameCodec.h"

namespace lnk {

namespace {

// Starts at 100 so that the first NextSequence call returns 101.
std::atomic<uint8_t> gSequence{100};

bool NeedsStuffing(uint8_t b) {
    return b == FrameCodec::kStx || b == FrameCodec::kEtx || b == FrameCodec::kDle;
}

void PutStuffed(std::vector<uint8_t>& out, uint8_t b) {
    if (NeedsStuffing(b)) {
        out.push_back(FrameCodec::kDle);
        // Adding 0x10 turns 02, 03 and 10 into 12, 13 and 20, so no stuffed byte is itself a
        // control byte.
        out.push_back(static_cast<uint8_t>(b + 0x10));
    } else {
        out.push_back(b);
    }
}

}  // namespace

uint8_t FrameCodec::NextSequence() {
    uint8_t current = gSequence.load();
    uint8_t next = 0;
    // When another thread moved the counter in between, compare_exchange_weak fails, reloads
    // current and the step is recomputed; 199 goes to 200, then 200 wraps to 100.
    do {
        next = current >= 200 ? 100 : static_cast<uint8_t>(current + 1);
    } while (!gSequence.compare_exchange_weak(current, next));
    return next;
}

std::optional<std::vector<uint8_t>> FrameCodec::Encode(std::span<const uint8_t> message,
                                                       uint8_t sequence) {
    std::vector<uint8_t> out;
    out.reserve(4 + 2 * (message.size() + 1));
    out.push_back(kStx);
    out.push_back(0x00);
    out.push_back(sequence);
    uint8_t check = sequence;
    for (uint8_t b : message) {
        PutStuffed(out, b);
        check ^= b;
    }
    PutStuffed(out, check);
    out.push_back(kEtx);
    if (out.size() > kMaxFrame) {
        return std::nullopt;
    }
    return out;
}

std::optional<FrameCodec::Decoded> FrameCodec::DecodeAny(std::span<const uint8_t> frame) {
    const size_t n = frame.size();
    // If a DLE came just before the ETX, the unstuffing loop would read the ETX as an escaped
    // byte.
    if (n < 7 || frame[0] != kStx || frame[n - 1] != kEtx || frame[n - 2] == kDle) {
        return std::nullopt;
    }
    std::vector<uint8_t> u;
    u.reserve(n);
    for (size_t i = 1; i + 1 < n; ++i) {
        if (frame[i] == kDle) {
            ++i;  // n-2 is never DLE, so i stays inside the frame body
            u.push_back(static_cast<uint8_t>(frame[i] - 0x10));
        } else {
            u.push_back(frame[i]);
        }
    }
    const size_t m = u.size();
    if (m < 6 || u[0] != 0x00) {
        return std::nullopt;
    }
    uint8_t check = 0;
    for (size_t i = 1; i + 1 < m; ++i) {
        check ^= u[i];
    }
    // The XOR covers seq and every message byte, as Encode built it, and the length byte u[4] must
    // equal the data count m - 6; for example, m = 10 means four data bytes.
    if (check != u[m - 1] || u[4] != m - 6) {
        return std::nullopt;
    }
    return Decoded{u[1], Message(std::vector<uint8_t>(u.begin() + 2, u.end() - 1))};
}

std::optional<Message> FrameCodec::Decode(std::span<const uint8_t> frame, uint8_t expected) {
    auto decoded = DecodeAny(frame);
    if (!decoded || decoded->sequence != expected) {
        return std::nullopt;
    }
    return std::move(decoded->message);
}

bool FrameCodec::Store(uint8_t byte) {
    if (byte == kStx) {
        buffer_[0] = byte;
        count_ = 1;
        return false;
    }
    if (count_ >= kMaxFrame) {
        return false;  // full: the byte is dropped
    }
    buffer_[count_++] = byte;
    // Only a stored ETX leads to Finish; an ETX that arrives at a full buffer is dropped and ends
    // nothing.
    return byte == kEtx;
}

FrameCodec::Gathered FrameCodec::Finish(std::optional<uint8_t> expected) {
    if (count_ >= 2 && buffer_[count_ - 2] == kDle) {
        return Gathered::NeedMore;  // a stuffed byte, not the end of the frame yet
    }
    auto decoded = DecodeAny(std::span<const uint8_t>(buffer_.data(), count_));
    if (!decoded || (expected && decoded->sequence != *expected)) {
        // count_ is kept, so the next ETX decodes this same buffer grown by the bytes after it.
        return Gathered::Invalid;
    }
    result_ = std::move(*decoded);
    return Gathered::Complete;
}

FrameCodec::Gathered FrameCodec::Gather(uint8_t byte, uint8_t expected) {
    return Store(byte) ? Finish(expected) : Gathered::NeedMore;
}

FrameCodec::Gathered FrameCodec::GatherAny(uint8_t byte) {
    return Store(byte) ? Finish(std::nullopt) : Gathered::NeedMore;
}

}  // namespace lnk
