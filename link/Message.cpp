/*
 * Builds messages as command, flags, length byte and data, and reads them back without trusting
 * the length byte.
 */
#include "link/Message.h"

namespace lnk {

Message Message::Request(uint8_t command, std::span<const uint8_t> data) {
    return Answer(command, 0, data);
}

Message Message::Answer(uint8_t command, uint8_t flags, std::span<const uint8_t> data) {
    // The count must fit the single length byte; more than 255 gives the empty message, which
    // IsWellFormed rejects.
    if (data.size() > kMaxData) {
        return Message();
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(3 + data.size());
    bytes.push_back(command);
    bytes.push_back(flags);
    bytes.push_back(static_cast<uint8_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return Message(std::move(bytes));
}

bool Message::IsWellFormed() const {
    // For example, 'L' with four data bytes is seven bytes, and its length byte is 7 - 3 = 4.
    return bytes_.size() >= 3 && bytes_[2] == bytes_.size() - 3;
}

std::span<const uint8_t> Message::Data() const {
    if (bytes_.size() <= 3) {
        return {};
    }
    return std::span<const uint8_t>(bytes_).subspan(3);
}

}  // namespace lnk
