// Feeds arbitrary bytes to the export file reader as a *.cfg file. It may
// refuse them, but must not crash, over-allocate or read out of bounds; what
// it accepts must write back to bytes that read the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "config/ExportFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    config::CLuminaireConfig record;
    if (!config::ExportFile::Decode(std::span<const uint8_t>(data, size), record)) {
        return 0;
    }
    const auto written = config::ExportFile::Encode(record);
    config::CLuminaireConfig again;
    if (!config::ExportFile::Decode(written, again) ||
        config::ExportFile::Encode(again) != written) {
        std::abort();
    }
    return 0;
}
