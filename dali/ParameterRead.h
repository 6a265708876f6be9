#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dali/DriverParameter.h"

namespace dali {

inline constexpr uint8_t kParameterReadCommand = 'a';
// The luminaire's code for "read a driver's memory bank".
inline constexpr uint8_t kMemoryReadCode = 0xCB;
// Driver address that reaches every driver (used when the luminaire reports none).
inline constexpr uint8_t kBroadcastDriver = 255;

// What an answer to `a` says. ok is false when the answer is too short for its
// layout; then nothing else is meaningful. A refusal (non-zero code) needs
// only the bytes up to its code; a value needs the whole layout. With notLoggedIn set the luminaire
// refused the request and carried no data.
struct ParameterAnswer {
    bool ok = false;
    bool notLoggedIn = false;
    uint16_t resultCode = 0;  // 0 = the driver gave the value
    uint32_t value = 0;       // only the low `size` bytes are meaningful
};

// Request message for one parameter of one driver:
//   BuildParameterRequest(3, kDriverParameters[0]) == {61 00 05 03 CB 6A 0E 01}
std::vector<uint8_t> BuildParameterRequest(uint8_t driver, const DriverParameter& parameter);

// Decodes a whole answer message (command, flags, length, data).
[[nodiscard]] ParameterAnswer DecodeParameterAnswer(std::span<const uint8_t> answer);

}  // namespace dali
