#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// One block of a never-ending answer (LinkFaults::floodMs). Noise opens a
// frame and then closes it again and again, so a receiver tries to decode
// at almost every byte; frames are well-formed answers under a sequence
// number outside 100..200, which no exchange ever waits for.
std::vector<uint8_t> FloodBlock(bool frames);

// Blocks sent per millisecond of flood: far more than a receiver can use.
inline constexpr int kFloodBlocksPerMs = 16;

}  // namespace sim
