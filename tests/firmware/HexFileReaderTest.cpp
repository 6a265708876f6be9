/*
 * Tests ReadHexText and ReadHexFile, which turn Intel HEX text into firmware blocks or refuse the
 * whole file with the first fault and the line to blame. The parameterized table covers how data
 * records fill blocks of at most 224 bytes and when a block closes, then each refusal with its
 * error and line, then which rule wins when several fail. Every accepted block must also carry the
 * CRC of its own data. The file tests write texts into a per-test temporary directory and check
 * that reading the file gives the same blocks and fault lines as reading the text from memory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "firmware/Crc16.h"
#include "firmware/HexFileReader.h"
#include "tests/firmware/HexText.h"

namespace firmware {
namespace {

using test::HexText;
using test::Pattern;
using test::RecordLine;

// Start address and length of one block, enough to compare block layout without comparing bytes.
struct BlockShape {
    uint32_t address;
    size_t length;
    bool operator==(const BlockShape&) const = default;
};

// Lets gtest print a mismatching block as a hex address and a decimal length.
void PrintTo(const BlockShape& block, std::ostream* os) {
    *os << std::hex << "{0x" << block.address << ", " << std::dec << block.length << "}";
}

std::vector<BlockShape> Shapes(const HexReadResult& result) {
    std::vector<BlockShape> shapes;
    for (const auto& block : result.blocks) {
        shapes.push_back({block.StartAddress(), block.Length()});
    }
    return shapes;
}

struct ReadCase {
    std::string name;
    std::string text;
    HexReadError error;
    size_t line;  // line blamed for a refusal
    std::vector<BlockShape> blocks;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Sixteen bytes is the default record size of Image; two bytes is the payload the segment address
// case needs.
const std::vector<uint8_t> k16 = Pattern(16);
const std::vector<uint8_t> k2 = Pattern(2);

// Block filling, worked: 600 bytes in 16-byte records put 14 records in each 224-byte block,
// giving 224, 224 and 152. Twenty-byte records fit only 11 times, so blocks hold 220 and the next
// one starts at 0x080000DC. A block is closed by a gap, or by any extended linear address record
// even when the next data is contiguous, and blocks are never reordered. Empty data records and
// start linear address records neither open nor close a block. Data may end exactly at the top of
// the address space: 0xFFFFFFF0 plus 16 fits, but 0xFFFFFFF8 plus 16 overflows.
std::vector<ReadCase> ReadCases() {
    return {
        {"ContiguousRecordsFill224ByteBlocks",
         HexText().Image(0x08000000, Pattern(600)).End().Text(),
         HexReadError::None,
         0,
         {{0x08000000, 224}, {0x080000E0, 224}, {0x080001C0, 152}}},
        {"RecordsThatDoNotDivide224StartANewBlockWhenFull",
         HexText().Image(0x08000000, Pattern(60), 20).End().Text(),
         HexReadError::None,
         0,
         {{0x08000000, 60}}},
        {"TwentyByteRecordsGive220ByteBlocks",
         HexText().Image(0x08000000, Pattern(240), 20).End().Text(),
         HexReadError::None,
         0,
         {{0x08000000, 220}, {0x080000DC, 20}}},
        {"GapStartsANewBlock",
         HexText().ExtendedLinear(0x0800).Data(0x0000, k16).Data(0x0020, k16).End().Text(),
         HexReadError::None,
         0,
         {{0x08000000, 16}, {0x08000020, 16}}},
        {"ExtendedLinearAddressSetsTheBase",
         HexText().Raw(":020000040800F2").Data(0x2A00, k16).End().Text(),
         HexReadError::None,
         0,
         {{0x08002A00, 16}}},
        {"ExtendedLinearAddressClosesTheOpenBlock",
         HexText().Data(0x0000, k16).ExtendedLinear(0).Data(0x0010, k16).End().Text(),
         HexReadError::None,
         0,
         {{0x00000000, 16}, {0x00000010, 16}}},
        {"BlocksKeepFileOrder",
         HexText().Data(0x0100, k16).Data(0x0000, k16).End().Text(),
         HexReadError::None,
         0,
         {{0x0100, 16}, {0x0000, 16}}},
        {"EmptyLinesAnywhereAreSkipped",
         HexText().Raw("").Data(0, k16).Raw("").Raw("").Data(16, k16).End().Raw("").Raw("").Text(),
         HexReadError::None,
         0,
         {{0, 32}}},
        {"CrLfLineEnds",
         HexText().Data(0, k16).End().Text("\r\n"),
         HexReadError::None,
         0,
         {{0, 16}}},
        {"LastLineWithoutLineEnd",
         HexText().Data(0, k16).Text() + ":00000001FF",
         HexReadError::None,
         0,
         {{0, 16}}},
        {"LowercaseHexDigits",
         ":020000040800f2\n:0400100001abcdef84\n:00000001ff\n",
         HexReadError::None,
         0,
         {{0x08000010, 4}}},
        {"StartLinearAddressIsIgnored",
         HexText().Data(0, k16).Record(5, 0, Pattern(4)).Data(16, k16).End().Text(),
         HexReadError::None,
         0,
         {{0, 32}}},
        {"EmptyDataRecordNeitherOpensNorSplitsBlocks",
         HexText().Data(0x0500, {}).Data(0, k16).Data(0x0300, {}).Data(16, k16).End().Text(),
         HexReadError::None,
         0,
         {{0, 32}}},
        {"DataEndingAtTheTopOfTheAddressSpace",
         HexText().ExtendedLinear(0xFFFF).Data(0xFFF0, k16).End().Text(),
         HexReadError::None,
         0,
         {{0xFFFFFFF0, 16}}},

        {"SegmentAddressRecordIsRefused",
         HexText().Data(0, k16).Record(2, 0, k2).Data(16, k16).End().Text(),
         HexReadError::UnsupportedRecordType,
         2,
         {}},
        {"StartSegmentAddressRecordIsRefused",
         HexText().Record(3, 0, Pattern(4)).End().Text(),
         HexReadError::UnsupportedRecordType,
         1,
         {}},
        {"UnknownRecordTypeIsRefused",
         HexText().Record(6, 0, k16).End().Text(),
         HexReadError::UnsupportedRecordType,
         1,
         {}},
        {"EvenLengthLine",
         HexText().Raw(RecordLine(0, 0, k16) + "0").End().Text(),
         HexReadError::BadLineShape,
         1,
         {}},
        {"MissingColon",
         HexText().Raw(";" + RecordLine(0, 0, k16).substr(1)).End().Text(),
         HexReadError::BadLineShape,
         1,
         {}},
        {"LineShorterThanARecord",
         HexText().Raw(":0000000").End().Text(),
         HexReadError::BadLineShape,
         1,
         {}},
        {"LineLongerThanTheLongestRecord",
         HexText().Raw(":" + std::string(522, '0')).End().Text(),
         HexReadError::BadLineShape,
         1,
         {}},
        {"NonHexCharacter",
         HexText().Raw(":10000000" + std::string(31, '0') + "G00").End().Text(),
         HexReadError::BadHexDigit,
         1,
         {}},
        {"ByteCountDisagreesWithLineLength",
         // Count 2, one data byte, checksum still right for the bytes present.
         HexText().Raw(":0200000012EC").End().Text(),
         HexReadError::LengthMismatch,
         1,
         {}},
        {"WrongChecksum",
         HexText().Data(0, k16).Raw(":0400000001020304F1").End().Text(),
         HexReadError::BadChecksum,
         2,
         {}},
        {"RecordLongerThanABlock",
         HexText().Data(0, Pattern(225)).End().Text(),
         HexReadError::RecordTooLong,
         1,
         {}},
        {"ExtendedLinearAddressWithOneByte",
         HexText().Record(4, 0, Pattern(1)).End().Text(),
         HexReadError::BadAddressRecord,
         1,
         {}},
        {"DataRunningPastTheAddressSpace",
         HexText().ExtendedLinear(0xFFFF).Data(0xFFF8, k16).End().Text(),
         HexReadError::AddressOverflow,
         2,
         {}},
        {"LineAfterEndOfFile",
         HexText().Data(0, k16).End().Raw("").Data(16, k16).Text(),
         HexReadError::LineAfterEnd,
         4,
         {}},
        {"MissingEndOfFile",
         HexText().Image(0x08000000, Pattern(100)).Text(),
         HexReadError::NoEndRecord,
         0,
         {}},
        {"OnlyAnEndOfFile", HexText().End().Text(), HexReadError::NoData, 0, {}},
        {"OnlyEmptyDataRecords", HexText().Data(0, {}).End().Text(), HexReadError::NoData, 0, {}},
        {"EmptyText", "", HexReadError::NoEndRecord, 0, {}},

        // The first failing rule decides.
        {"AfterEndComesBeforeShape",
         HexText().End().Raw("garbage").Text(),
         HexReadError::LineAfterEnd,
         2,
         {}},
        {"ChecksumComesBeforeType",
         HexText().Raw(":0200000200000F").End().Text(),
         HexReadError::BadChecksum,
         1,
         {}},
        {"TypeComesBeforeSize",
         HexText().Record(2, 0, Pattern(225)).End().Text(),
         HexReadError::UnsupportedRecordType,
         1,
         {}},
    };
}

// The ordering cases pin three pairs: a line after the end wins over a bad shape, a checksum wins
// over the type, and the type wins over the size. ":0200000200000F" needs checksum 0xFC, so it is
// refused for its checksum before its type 2 is looked at.
class ReadHexTextTest : public testing::TestWithParam<ReadCase> {};

// Besides the error, line and layout, each returned block's stored CRC must equal a fresh Crc16
// over its bytes.
TEST_P(ReadHexTextTest, GivesBlocksOrTheFirstFault) {
    const ReadCase& c = GetParam();
    const HexReadResult result = ReadHexText(c.text);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(Shapes(result), c.blocks);
    for (const auto& block : result.blocks) {
        EXPECT_EQ(block.Crc(), Crc16::Compute(block.Data())) << "block at " << block.StartAddress();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ReadHexTextTest, testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return info.param.name; });

// Joins the bytes of all blocks in block order, to compare with the input image however it was
// split.
std::vector<uint8_t> Concatenated(const HexReadResult& result) {
    std::vector<uint8_t> bytes;
    for (const auto& block : result.blocks) {
        bytes.insert(bytes.end(), block.Data().begin(), block.Data().end());
    }
    return bytes;
}

TEST(ReadHexText, ImageAcross64KiBBoundariesKeepsEveryByte) {
    // 0x0800FF00 plus 3*65536+100 reaches 0x0803FF64, crossing three 64 KiB boundaries. With
    // 16-byte records, the first block fills 224 bytes up to 0x0800FFE0, leaving 0x20 bytes before
    // the first boundary.
    const auto image = Pattern(3 * 65536 + 100, 7);
    const HexReadResult result = ReadHexText(HexText().Image(0x0800FF00, image).End().Text());
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(Concatenated(result), image);
    EXPECT_EQ(result.blocks.front().StartAddress(), 0x0800FF00U);
    // The extended linear address records at 0x08010000, 0x08020000, ... cut blocks there.
    EXPECT_EQ(result.blocks[1].StartAddress(), 0x0800FFE0U);
    EXPECT_EQ(result.blocks[1].Length(), 0x20U);
    EXPECT_EQ(result.blocks[2].StartAddress(), 0x08010000U);
}

class ReadHexFileTest : public testing::Test {
protected:
    // Each test gets its own directory under the temp path, named after the process id and the
    // test name, so parallel runs and reruns do not share files. TearDown removes the directory
    // with everything in it.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("firmware_hex_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& text) {
        const auto path = dir_ / "image.hex";
        // Binary mode keeps "\r\n" as written instead of letting the platform translate line ends.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(ReadHexFileTest, FileReadsLikeTheSameText) {
    // Large enough to cross many read chunks, with CR LF line ends.
    const std::string text = HexText().Image(0x08000000, Pattern(300000, 3)).End().Text("\r\n");
    const HexReadResult fromFile = ReadHexFile(Write(text));
    const HexReadResult fromText = ReadHexText(text);
    ASSERT_TRUE(fromFile.Ok());
    // The two routes must give the same layout and bytes, so a line or CR LF pair mishandled
    // across a read chunk shows up as a difference.
    EXPECT_EQ(Shapes(fromFile), Shapes(fromText));
    EXPECT_EQ(Concatenated(fromFile), Concatenated(fromText));
}

TEST_F(ReadHexFileTest, FaultLineIsCountedAcrossChunks) {
    const std::string good = HexText().Image(0x08000000, Pattern(200000, 3)).Text();
    // The good text ends with a newline and has no end record, so its newline count equals its
    // line count and the bad record is the line after it.
    const size_t goodLines = static_cast<size_t>(std::count(good.begin(), good.end(), '\n'));
    const HexReadResult result = ReadHexFile(Write(good + ":0400000001020304F1\n"));
    EXPECT_EQ(result.error, HexReadError::BadChecksum);
    EXPECT_EQ(result.line, goodLines + 1);
    EXPECT_TRUE(result.blocks.empty());
}

TEST_F(ReadHexFileTest, HugeLineIsRefusedWithoutGrowing) {
    const std::string text = HexText().Data(0, k16).Raw(":" + std::string(200000, '0')).Text();
    const HexReadResult result = ReadHexFile(Write(text));
    EXPECT_EQ(result.error, HexReadError::BadLineShape);
    EXPECT_EQ(result.line, 2U);
}

TEST_F(ReadHexFileTest, MissingFileCannotBeRead) {
    // A missing path and a directory both give CannotRead rather than a parse error.
    EXPECT_EQ(ReadHexFile(dir_ / "absent.hex").error, HexReadError::CannotRead);
}

TEST_F(ReadHexFileTest, DirectoryCannotBeRead) {
    EXPECT_EQ(ReadHexFile(dir_).error, HexReadError::CannotRead);
}

}  // namespace
}  // namespace firmware
