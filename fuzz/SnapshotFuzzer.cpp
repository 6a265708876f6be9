// Feeds arbitrary bytes to the configuration snapshot reader as the contents
// of a .t5s file, which the user may have kept anywhere. It may refuse them,
// but must not crash, over-allocate or read out of bounds; what it accepts
// must write back to bytes that read the same again, and survive what a
// restore does with it (its file name, its comparison with the luminaire).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ops/maintenance/ConfigSnapshot.h"
#include "ops/maintenance/ConfigSnapshotFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto snapshot = ops::DecodeConfigSnapshot(std::span<const uint8_t>(data, size));
    if (!snapshot) {
        return 0;
    }
    const auto written = ops::EncodeConfigSnapshot(*snapshot);
    const auto again = ops::DecodeConfigSnapshot(written);
    if (!again || ops::EncodeConfigSnapshot(*again) != written) {
        std::abort();
    }
    (void)ops::ConfigSnapshotFile::FileName(snapshot->address, snapshot->taken);
    (void)ops::CompareSnapshots(*snapshot, *again);
    return 0;
}
