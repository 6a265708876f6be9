#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lnk {

// Bytes delivered by the connection and not yet read by the transaction
// engine. A new delivery is appended: bytes not yet read are never
// overwritten, whatever the timing of deliveries.
class ReceiveBuffer {
public:
    static constexpr size_t kCapacity = 599;

    // Appends what fits; returns the number of bytes kept.
    size_t Append(const uint8_t* data, size_t length);
    std::optional<uint8_t> Next();
    void Clear() { count_ = read_ = 0; }
    size_t Unread() const { return count_ - read_; }

private:
    std::array<uint8_t, kCapacity> bytes_{};
    size_t count_ = 0;
    size_t read_ = 0;
};

}  // namespace lnk
