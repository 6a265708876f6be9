// Feeds arbitrary bytes to the library file reader as file contents. It may
// refuse them, but must not crash, over-allocate or read out of bounds; what
// it accepts must write back to bytes that read the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "config/LibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    config::ConfigLibrary library;
    if (!config::LibraryFile::Decode(std::span<const uint8_t>(data, size), library)) {
        if (!library.Empty()) {
            std::abort();  // a refused file must not leave records behind
        }
        return 0;
    }
    const auto written = config::LibraryFile::Encode(library);
    config::ConfigLibrary again;
    if (!config::LibraryFile::Decode(written, again) || again.Size() != library.Size() ||
        config::LibraryFile::Encode(again) != written) {
        std::abort();
    }
    return 0;
}
