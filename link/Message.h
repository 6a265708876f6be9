#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace lnk {

// Answer flag bits.
inline constexpr uint8_t kFlagBusy = 0x01;
inline constexpr uint8_t kFlagErrorCode = 0x02;
inline constexpr uint8_t kFlagRefused = 0x0C;  // 0x04 | 0x08
inline constexpr uint8_t kFlagBackground = 0x10;
inline constexpr uint8_t kFlagNotLoggedIn = 0x20;
inline constexpr uint8_t kFlagBootloader = 0x80;

inline constexpr size_t kMaxFrame = 600;
inline constexpr size_t kMaxData = 255;

// A request or answer message: command code, flags, length N, N data bytes.
//
//   Message m = Message::Request('L', {'1', '2', '3', '4'});
//   m.Command() == 'L'; m.Data().size() == 4
class Message {
public:
    Message() = default;
    // Takes raw bytes as they stand (they may be malformed; see IsWellFormed).
    explicit Message(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // A request with flags 0. Data longer than 255 bytes is a caller's bug
    // and yields an empty (malformed) message that the link refuses.
    static Message Request(uint8_t command, std::span<const uint8_t> data = {});
    static Message Request(uint8_t command, std::initializer_list<uint8_t> data) {
        return Request(command, std::span<const uint8_t>(data.begin(), data.size()));
    }
    static Message Answer(uint8_t command, uint8_t flags, std::span<const uint8_t> data = {});
    static Message Answer(uint8_t command, uint8_t flags, std::initializer_list<uint8_t> data) {
        return Answer(command, flags, std::span<const uint8_t>(data.begin(), data.size()));
    }

    // Command, flags and length byte present and the length matches.
    bool IsWellFormed() const;
    uint8_t Command() const { return bytes_.empty() ? 0 : bytes_[0]; }
    uint8_t Flags() const { return bytes_.size() < 2 ? 0 : bytes_[1]; }
    // The data bytes actually present (never past the end).
    std::span<const uint8_t> Data() const;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }
    bool Empty() const { return bytes_.empty(); }
    bool operator==(const Message&) const = default;

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace lnk
