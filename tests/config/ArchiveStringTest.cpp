/*
 * Checks how ArchiveString encodes text as a length-prefixed string, written wide and read in both
 * narrow and wide forms. Encode and Decode run a ByteWriter and a ByteReader over a byte vector.
 * Decode turns a failed read into nullopt, so each case states either the exact text or a failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/ArchiveString.h"

namespace config {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const std::string& text) {
    platform::ByteWriter w;
    ArchiveString::Write(w, text);
    return std::move(w).Take();
}

std::optional<std::string> Decode(const Bytes& bytes) {
    platform::ByteReader r(bytes);
    std::string text;
    if (!ArchiveString::Read(r, text)) {
        return std::nullopt;
    }
    return text;
}

// Appends tail to a copy of head; used to build a header followed by a long body.
Bytes Concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(ArchiveString, TwoLetterNameIsWideWithOneByteLength) {
    // Three marker bytes, then one length byte counting characters, then each character as two
    // bytes, low byte first.
    EXPECT_EQ(Encode("ab"), (Bytes{0xFF, 0xFE, 0xFF, 0x02, 0x61, 0x00, 0x62, 0x00}));
}

struct LengthCase {
    const char* name;
    size_t characters;
    Bytes header;  // marker and length bytes
};

class ArchiveStringLength : public testing::TestWithParam<LengthCase> {};

TEST_P(ArchiveStringLength, WritesLengthEscapesAndReadsBack) {
    const auto& c = GetParam();
    // Every 'x' is one UTF-16 unit of two bytes, so 255 characters give 6 header bytes plus 510.
    const std::string text(c.characters, 'x');
    const Bytes bytes = Encode(text);
    ASSERT_EQ(bytes.size(), c.header.size() + 2 * c.characters);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.header.size())), c.header);
    EXPECT_EQ(Decode(bytes), text);
}

// The boundaries: up to 254 the length fits its one byte. A 0xFF there escapes to a 16-bit length,
// and 0xFFFF in that escapes again to a 32-bit one, as the headers show.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ArchiveStringLength,
    testing::Values(LengthCase{"Empty", 0, {0xFF, 0xFE, 0xFF, 0x00}},
                    LengthCase{"LongestOneByte", 254, {0xFF, 0xFE, 0xFF, 0xFE}},
                    LengthCase{"FirstSixteenBit", 255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
                    LengthCase{"LongestSixteenBit", 0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
                    LengthCase{"ThirtyTwoBit",
                               0xFFFE,
                               {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
    const char* name;
    Bytes bytes;
    std::optional<std::string> text;  // nullopt: the read fails
};

class ArchiveStringRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ArchiveStringRead, DecodesOrFails) {
    EXPECT_EQ(Decode(GetParam().bytes), GetParam().text);
}

// Without the marker, characters are single bytes. Every failing case is either cut short or
// claims more than the bytes hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveStringRead,
    testing::Values(
        ReadCase{"EightBit", {0x02, 'a', 'b'}, "ab"},
        ReadCase{"EightBitFromCodePage", {0x02, 0xE9, 0x80}, "\xC3\xA9\xE2\x82\xAC"},  // é €
        ReadCase{"EightBitUndefinedByteBecomesReplacement", {0x02, 'a', 0x81}, "a\xEF\xBF\xBD"},
        ReadCase{"EightBitSixteenBitLength", {0xFF, 0x03, 0x00, 'a', 'b', 'c'}, "abc"},
        ReadCase{"EightBitThirtyTwoBitLength",
                 {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'h', 'i'},
                 "hi"},
        ReadCase{"WideSixteenBitLength", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'z', 0x00}, "z"},
        ReadCase{"WideLengthFFFEAfterMarker",
                 Concat({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, Bytes(2 * 0xFFFE, 0)),
                 std::string(0xFFFE, '\0')},
        ReadCase{"WideSurrogatePair",
                 {0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE},
                 "\xF0\x9F\x98\x80"},
        ReadCase{"WideLoneSurrogateBecomesReplacement",
                 {0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8},
                 "\xEF\xBF\xBD"},
        ReadCase{"NoBytes", {}, std::nullopt},
        ReadCase{"EightBitShort", {0x03, 'a', 'b'}, std::nullopt},
        ReadCase{"WideShortByOneByte", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 'b'}, std::nullopt},
        ReadCase{"EscapeCutOff", {0xFF, 0x03}, std::nullopt},
        ReadCase{"MarkerWithoutLength", {0xFF, 0xFE, 0xFF}, std::nullopt},
        // Claims of gigabytes on a few bytes fail before anything is allocated.
        ReadCase{
            "HugeEightBitLength", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, std::nullopt},
        ReadCase{"HugeWideLength",
                 {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0},
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveString, NonAsciiNameRoundTripsThroughUtf16) {
    const std::string name =
        "Stra\xC3\x9F"
        "e \xE2\x82\xAC \xF0\x9F\x98\x80";
    const Bytes bytes = Encode(name);
    // The length is the byte after the three marker bytes. The four-byte UTF-8 character becomes a
    // surrogate pair, so it counts twice.
    EXPECT_EQ(bytes[3], 11);  // characters counted in UTF-16 units
    EXPECT_EQ(Decode(bytes), name);
}

}  // namespace
}  // namespace config
