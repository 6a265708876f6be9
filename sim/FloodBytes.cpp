/*
 * Builds one flood block: either repeated whole encoded answer frames or noise that keeps
 * reopening and closing a frame.
 */
#include "sim/FloodBytes.h"

#include "link/FrameCodec.h"

namespace sim {

namespace {
constexpr size_t kBlockBytes = 512;
constexpr uint8_t kForeignSequence = 50;
}  // namespace

std::vector<uint8_t> FloodBlock(bool frames) {
    std::vector<uint8_t> block;
    block.reserve(kBlockBytes + lnk::kMaxFrame);
    if (frames) {
        const auto answer = lnk::Message::Answer('e', 0, std::vector<uint8_t>(20, 0x5A));
        const auto frame = *lnk::FrameCodec::Encode(answer.Bytes(), kForeignSequence);
        // Whole frames are appended until at least 512 bytes, so the block may overshoot by up to
        // one frame, which the reserve allows for.
        while (block.size() < kBlockBytes) {
            block.insert(block.end(), frame.begin(), frame.end());
        }
        return block;
    }
    block.push_back(lnk::FrameCodec::kStx);
    // Each byte at an index that is a multiple of 3 is the low byte of its index; every other byte
    // is kEtx.
    for (size_t i = 1; i < kBlockBytes; ++i) {
        block.push_back(i % 3 == 0 ? static_cast<uint8_t>(i) : lnk::FrameCodec::kEtx);
    }
    return block;
}

}  // namespace sim
