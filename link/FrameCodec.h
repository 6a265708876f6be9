#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "link/Message.h"

namespace lnk {

// The wire envelope of every message:
//   STX 00 seq <message + check byte, stuffed> ETX
// Stuffing sends 02, 03 and 10 as 10 followed by the byte + 0x10. The check
// byte is seq XOR every message byte. A frame holds at most 600 bytes.
//
//   auto frame = FrameCodec::Encode(Message::Request('v'), 101);
//   // 02 00 65 76 00 00 13 03
class FrameCodec {
public:
    static constexpr uint8_t kStx = 0x02;
    static constexpr uint8_t kEtx = 0x03;
    static constexpr uint8_t kDle = 0x10;

    // Frame bytes, or empty optional when the frame would exceed 600 bytes.
    static std::optional<std::vector<uint8_t>> Encode(std::span<const uint8_t> message,
                                                      uint8_t sequence);
    // The message of a complete frame whose sequence number is `expected`.
    static std::optional<Message> Decode(std::span<const uint8_t> frame, uint8_t expected);
    // As Decode, taking the frame's own sequence number (the luminaire's side).
    struct Decoded {
        uint8_t sequence;
        Message message;
    };
    static std::optional<Decoded> DecodeAny(std::span<const uint8_t> frame);

    // The process-wide sequence counter: 101..200, then 100, 101, ...
    static uint8_t NextSequence();

    // What one gathered byte did: the frame needs more bytes; an ETX closed
    // bytes that are not a frame for us (broken, or under another sequence
    // number; gathering goes on, a later ETX may still complete it); or a
    // frame is complete. True only when complete.
    class Gathered {
    public:
        enum Kind : uint8_t { NeedMore, Invalid, Complete };
        constexpr Gathered(Kind kind) : kind_(kind) {}  // NOLINT: implicit by design
        constexpr Kind What() const { return kind_; }
        constexpr explicit operator bool() const { return kind_ == Complete; }

    private:
        Kind kind_;
    };

    // Gathering state for one answer.
    void Reset() { count_ = 0; }
    // Feeds one byte; Complete when it completed a frame that decodes under
    // `expected` (then Result() holds the message).
    Gathered Gather(uint8_t byte, uint8_t expected);
    // As Gather for any sequence number (the luminaire's side).
    Gathered GatherAny(uint8_t byte);
    const Decoded& Result() const { return result_; }

private:
    bool Store(uint8_t byte);
    // After an ETX was stored: the frame, unless it is still incomplete.
    Gathered Finish(std::optional<uint8_t> expected);

    std::array<uint8_t, kMaxFrame> buffer_{};
    size_t count_ = 0;
    Decoded result_{};
};

}  // namespace lnk
