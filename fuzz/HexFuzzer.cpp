// Feeds arbitrary bytes to the HEX reader as file contents and inspects what
// it accepts: neither may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "firmware/Crc16.h"
#include "firmware/HexFileReader.h"
#include "firmware/ImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const firmware::HexReadResult result = firmware::ReadHexText(text);
    if (!result.Ok()) {
        if (!result.blocks.empty()) {
            std::abort();  // a refused file must not leave blocks behind
        }
        return 0;
    }
    uint64_t total = 0;
    for (const auto& block : result.blocks) {
        if (block.Length() == 0 || block.Length() > firmware::CFirmwareRecord::kMaxLength ||
            block.Crc() != firmware::Crc16::Compute(block.Data())) {
            std::abort();
        }
        total += block.Length();
    }
    const firmware::ImageInfo info = firmware::InspectImage(result.blocks);
    if (info.totalLength != total || info.name.size() > 4 * 3) {
        std::abort();
    }
    return 0;
}
