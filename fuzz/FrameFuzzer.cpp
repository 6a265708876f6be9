// Feeds arbitrary received bytes to the answer gatherer and decoder: no read
// past a buffer, and whatever decodes must re-encode to a frame that decodes
// to the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/FrameCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t expected = data[0];
    lnk::FrameCodec codec;
    for (size_t i = 1; i < size; ++i) {
        if (codec.Gather(data[i], expected)) {
            const lnk::Message& message = codec.Result().message;
            if (!message.IsWellFormed()) {
                std::abort();
            }
            const auto frame = lnk::FrameCodec::Encode(message.Bytes(), expected);
            if (!frame || lnk::FrameCodec::Decode(*frame, expected) != message) {
                std::abort();
            }
            codec.Reset();
        }
    }
    (void)lnk::FrameCodec::DecodeAny(std::span<const uint8_t>(data, size));
    return 0;
}
