/*
 * Walks the blocks once in list order, adding every block's bytes to the CRC and its length to the
 * total. For each field whose first address lies inside the block, it reads the bytes with
 * ReadField, which may cross into the directly following block. It then turns them into the name,
 * the "major.minor.patch" version text or the validity flag.
 */
#include "firmware/ImageInfo.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/StringIds.h"
#include "platform/CodePage.h"

namespace firmware {

namespace {

enum class Field : uint8_t { Name, Version, Marker };

struct FieldLayout {
    Field field;
    uint32_t address;
    uint8_t size;
};

constexpr std::array<FieldLayout, 3> kFields = {{
    {Field::Name, kImageNameAddress, 4},
    {Field::Version, kImageVersionAddress, 3},
    {Field::Marker, kImageMarkerAddress, 4},
}};

constexpr std::array<uint8_t, 4> kMarker = {'Q', 'W', 'X', 'P'};
constexpr size_t kLongestField = 4;

// The field's bytes, from `block` on at `offset` and on into `next` only if it
// continues the same flash; what neither holds stays zero.
std::array<uint8_t, kLongestField> ReadField(const CFirmwareRecord& block,
                                             const CFirmwareRecord* next, size_t offset,
                                             size_t size) {
    std::array<uint8_t, kLongestField> bytes{};
    const auto own = block.Data();
    // The next block counts only when it starts exactly where this one ends; across a gap the
    // missing bytes stay zero.
    const bool continues = next != nullptr && next->StartAddress() == block.EndAddress();
    const auto following = continues ? next->Data() : std::span<const uint8_t>();
    // The min keeps a field larger than kLongestField from writing past the array.
    for (size_t i = 0; i < std::min(size, bytes.size()); ++i) {
        const size_t at = offset + i;
        if (at < own.size()) {
            bytes[i] = own[at];
        } else if (at - own.size() < following.size()) {
            bytes[i] = following[at - own.size()];
        }
    }
    return bytes;
}

std::string FormatVersion(uint8_t major, uint8_t minor, uint8_t patch) {
    std::array<char, 16> text{};
    // 1, 2, 3 gives "1.02.03". The longest result, "255.255.255", has 11 characters and fits in
    // the buffer.
    std::snprintf(text.data(), text.size(), "%d.%02d.%02d", major, minor, patch);
    return text.data();
}

}  // namespace

std::optional<uint32_t> ImageInfo::RefusalMessageId() const {
    if (valid) {
        return std::nullopt;
    }
    return app::ids::kNoFirmwareImage;
}

ImageInfo InspectImage(std::span<const CFirmwareRecord> blocks) {
    ImageInfo info;
    for (size_t index = 0; index < blocks.size(); ++index) {
        const CFirmwareRecord& block = blocks[index];
        // The CRC runs over the block data alone, in list order, so gaps between blocks add
        // nothing.
        info.crc = Crc16::Update(info.crc, block.Data());
        info.totalLength += block.Length();

        const CFirmwareRecord* next = index + 1 < blocks.size() ? &blocks[index + 1] : nullptr;
        for (const FieldLayout& layout : kFields) {
            // If blocks overlap a field address, the later block's name or version replaces the
            // earlier one, while valid stays true once any block held the marker.
            if (layout.address < block.StartAddress() || layout.address >= block.EndAddress()) {
                continue;
            }
            const auto bytes =
                ReadField(block, next, layout.address - block.StartAddress(), layout.size);
            switch (layout.field) {
                case Field::Name:
                    info.name = platform::CodePage::FieldToUtf8(std::span(bytes).first(4));
                    break;
                case Field::Version:
                    info.version = FormatVersion(bytes[0], bytes[1], bytes[2]);
                    break;
                case Field::Marker:
                    info.valid =
                        info.valid || std::equal(kMarker.begin(), kMarker.end(), bytes.begin());
                    break;
            }
        }
    }
    return info;
}

}  // namespace firmware
