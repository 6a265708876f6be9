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

    // Gathering state for one answer.
    void Reset() { count_ = 0; }
    // Feeds one byte; true when it completed a frame that decodes under
    // `expected` (then Result() holds the message).
    bool Gather(uint8_t byte, uint8_t expected);
    // As Gather for any sequence number (the luminaire's side).
    bool GatherAny(uint8_t byte);
    const Decoded& Result() const { return result_; }

private:
    bool Store(uint8_t byte);

    std::array<uint8_t, kMaxFrame> buffer_{};
    size_t count_ = 0;
    Decoded result_{};
};

}  // namespace lnk
