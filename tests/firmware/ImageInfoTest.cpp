/*
 * Tests InspectImage, which finds the name, version and marker fields in firmware blocks and sums
 * length and CRC over all block bytes. Most cases build CFirmwareRecord blocks directly, so the
 * twelve field bytes can sit at chosen addresses and be split across blocks. One test reads them
 * from HEX text to check the split that 224-byte blocks really produce. An image is valid only
 * when the marker is found, and RefusalMessageId is present exactly when it is not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StringIds.h"
#include "firmware/HexFileReader.h"
#include "firmware/ImageInfo.h"
#include "tests/firmware/HexText.h"

namespace firmware {
namespace {

// Appends the bytes, expecting Append to succeed, and closes the block before InspectImage reads
// it.
CFirmwareRecord Block(uint32_t address, const std::vector<uint8_t>& data) {
    CFirmwareRecord block(address);
    EXPECT_TRUE(block.Append(data));
    block.Close();
    return block;
}

// The name, version and marker fields as the application lays them out at 0x08002A00.
std::vector<uint8_t> Fields(std::string_view name, uint8_t major, uint8_t minor, uint8_t patch,
                            std::string_view marker = "QWXP") {
    // Twelve bytes: the name padded or cut to four, then major, minor and patch, one zero byte,
    // then the four marker bytes. For "Z4EV", 1, 2, 3 the version reads "1.02.03", with minor and
    // patch given at least two digits.
    std::vector<uint8_t> bytes(name.begin(), name.end());
    bytes.resize(4);
    bytes.insert(bytes.end(), {major, minor, patch, 0});
    bytes.insert(bytes.end(), marker.begin(), marker.end());
    return bytes;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    return {bytes.begin() + static_cast<ptrdiff_t>(from),
            bytes.begin() + static_cast<ptrdiff_t>(to)};
}

// Name Z4EV, version 1.02.03 and the right marker; most cases slice this baseline.
const std::vector<uint8_t> kFields = Fields("Z4EV", 1, 2, 3);

struct InspectCase {
    std::string name;
    std::vector<CFirmwareRecord> blocks;
    std::string expectedName;
    std::string expectedVersion;
    bool expectedValid;
};

void PrintTo(const InspectCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<InspectCase> InspectCases() {
    // Split cases: Slice(0,10) ends after two marker bytes and Slice(0,5) after major. Fields are
    // joined across blocks only when the second block starts where the first ends, so a gap at
    // 0x08003000 loses the marker. A block cut after minor leaves patch unread, shown as 00. With
    // two blocks at the same address, the later name and version win while the earlier marker
    // keeps the image valid. The literals are split after \x81 and \xC4 because a hex escape would
    // otherwise swallow the following hex digits B, C and D.
    return {
        {"AllFieldsInOneBlock", {Block(0x08002A00, kFields)}, "Z4EV", "1.02.03", true},
        {"FieldsInsideALargerBlock",
         {Block(0x080029F0,
                [] {
                    // Sixteen filler bytes put the fields at 0x080029F0 + 16 = 0x08002A00.
                    auto bytes = test::Pattern(16);
                    bytes.insert(bytes.end(), kFields.begin(), kFields.end());
                    return bytes;
                }())},
         "Z4EV",
         "1.02.03",
         true},
        {"MarkerSplitAcrossContiguousBlocks",
         {Block(0x08002A00, Slice(kFields, 0, 10)), Block(0x08002A0A, Slice(kFields, 10, 12))},
         "Z4EV",
         "1.02.03",
         true},
        {"VersionSplitAcrossContiguousBlocks",
         {Block(0x08002A00, Slice(kFields, 0, 5)), Block(0x08002A05, Slice(kFields, 5, 12))},
         "Z4EV",
         "1.02.03",
         true},
        {"SplitMarkerWithAGapIsNotTheMarker",
         {Block(0x08002A00, Slice(kFields, 0, 10)), Block(0x08003000, Slice(kFields, 10, 12))},
         "Z4EV",
         "1.02.03",
         false},
        {"MarkerCutByTheLastBlock",
         {Block(0x08002A00, Slice(kFields, 0, 10))},
         "Z4EV",
         "1.02.03",
         false},
        {"VersionCutByTheLastBlockReadsZeros",
         {Block(0x08002A00, Slice(kFields, 0, 6))},
         "Z4EV",
         "1.02.00",
         false},
        {"NoFields", {Block(0x08000000, test::Pattern(224))}, "", "", false},
        {"NoBlocks", {}, "", "", false},
        {"LaterBlockOverwritesNameAndVersion",
         {Block(0x08002A00, kFields), Block(0x08002A00, Fields("ABCD", 2, 0, 0, "NONE"))},
         "ABCD",
         "2.00.00",
         true},
        {"ShortNameStopsAtZero",
         {Block(0x08002A00, Fields("AB", 10, 11, 255))},
         "AB",
         "10.11.255",
         true},
        {"NameNotInTheCodePageIsEmpty",
         {Block(0x08002A00, Fields("A\x81"
                                   "BC",
                                   1, 0, 0))},
         "",
         "1.00.00",
         true},
        {"NameInTheCodePageIsConverted",
         {Block(0x08002A00, Fields("\xC4"
                                   "BCD",
                                   1, 0, 0))},
         "\xC3\x84"
         "BCD",
         "1.00.00",
         true},
        {"MarkerIsCaseSensitive",
         {Block(0x08002A00, Fields("Z4EV", 1, 0, 0, "qwxp"))},
         "Z4EV",
         "1.00.00",
         false},
    };
}

class InspectImageTest : public testing::TestWithParam<InspectCase> {};

TEST_P(InspectImageTest, FindsTheFields) {
    const InspectCase& c = GetParam();
    const ImageInfo info = InspectImage(c.blocks);
    EXPECT_EQ(info.name, c.expectedName);
    EXPECT_EQ(info.version, c.expectedVersion);
    EXPECT_EQ(info.valid, c.expectedValid);
    EXPECT_EQ(info.RefusalMessageId().has_value(), !c.expectedValid);
}

INSTANTIATE_TEST_SUITE_P(Fields, InspectImageTest, testing::ValuesIn(InspectCases()),
                         [](const auto& info) { return info.param.name; });

TEST(InspectImage, LengthAndCrcRunOverAllBlocksAsOneStream) {
    const auto first = test::Pattern(224, 1);
    const auto second = test::Pattern(100, 2);
    std::vector<uint8_t> all = first;
    all.insert(all.end(), second.begin(), second.end());

    const ImageInfo info =
        InspectImage(std::vector{Block(0x08000000, first), Block(0x09000000, second)});
    EXPECT_EQ(info.totalLength, 324U);
    EXPECT_EQ(info.crc, Crc16::Compute(all));
}

TEST(InspectImage, RefusalIsTheNoImageMessage) {
    EXPECT_EQ(ImageInfo{}.RefusalMessageId(), app::ids::kNoFirmwareImage);
}

TEST(InspectImage, MarkerOnA224ByteBoundaryOfAReadFileIsFound) {
    // Start so that the first block ends in the middle of the marker.
    const uint32_t start = 0x08002A0A - 224;
    // Here start is 0x0800292A, so 214 filler bytes bring the fields to 0x08002A00. The first
    // 224-byte block then ends after ten field bytes, halfway through the marker.
    auto image = test::Pattern(0x08002A00 - start);
    image.insert(image.end(), kFields.begin(), kFields.end());
    const auto tail = test::Pattern(300);
    image.insert(image.end(), tail.begin(), tail.end());

    const HexReadResult hex = ReadHexText(test::HexText().Image(start, image).End().Text());
    ASSERT_TRUE(hex.Ok());
    // Confirms that the reader really split at that address before checking that InspectImage
    // joins the pieces.
    ASSERT_EQ(hex.blocks.at(1).StartAddress(), 0x08002A0AU);

    const ImageInfo info = InspectImage(hex.blocks);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.name, "Z4EV");
    EXPECT_EQ(info.version, "1.02.03");
    // The image is 214 + 12 + 300 bytes, all counted.
    EXPECT_EQ(info.totalLength, image.size());
}

}  // namespace
}  // namespace firmware
