/*
 * Tests the byte layouts of the library file and of the single-configuration export file. A
 * library is the magic, an entry count, one class description before the first payload, and a
 * short class tag before each later payload. An export is the magic followed by one payload.
 * Encode output is compared byte for byte, and Decode is given damaged inputs that must fail and
 * leave the target empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ExportFile.h"
#include "config/LibraryFile.h"

namespace config {
namespace {

using Bytes = std::vector<uint8_t>;

// The magic shared by library files and export files.
const Bytes kMagic = {0x43, 0x46, 0x47, 0x06};
// Tag 0xFFFF, schema 1 and name length 16 as little-endian 16-bit words, then the 16-character
// class name. WithClassName below builds the same head.
const Bytes kClassEntryHead = {0xFF, 0xFF, 0x01, 0x00, 0x10, 0x00, 'C', 'L', 'u', 'm', 'i',
                               'n',  'a',  'i',  'r',  'e',  'C',  'o', 'n', 'f', 'i', 'g'};

CLuminaireConfig Named(const std::string& name) {
    CLuminaireConfig cfg;
    cfg.name = name;
    return cfg;
}

// Appends in list order, so index 0 holds the first name.
ConfigLibrary LibraryOf(const std::vector<std::string>& names) {
    ConfigLibrary lib;
    for (const auto& n : names) {
        lib.Append(std::make_unique<CLuminaireConfig>(Named(n)));
    }
    return lib;
}

Bytes PayloadOf(const CLuminaireConfig& cfg) {
    platform::ByteWriter w;
    cfg.Serialize(w);
    return std::move(w).Take();
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A count of 3 fits in 16 bits. Each later entry starts with 0x01 0x80, the tag 0x8001, instead of
// repeating the class description.
TEST(LibraryFile, ThreeConfigurationsLayout) {
    const ConfigLibrary lib = LibraryOf({"a", "bb", "ccc"});
    const Bytes expected = Join({kMagic,
                                 {0x03, 0x00},
                                 kClassEntryHead,
                                 PayloadOf(lib.At(0)),
                                 {0x01, 0x80},
                                 PayloadOf(lib.At(1)),
                                 {0x01, 0x80},
                                 PayloadOf(lib.At(2))});
    EXPECT_EQ(LibraryFile::Encode(lib), expected);

    ConfigLibrary back;
    ASSERT_TRUE(LibraryFile::Decode(expected, back));
    ASSERT_EQ(back.Size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.At(i), lib.At(i)) << i;
    }
}

// Decoding into a non-empty library replaces its contents, so the stale entry must not remain.
TEST(LibraryFile, EmptyLibraryIsMagicAndZeroCount) {
    const Bytes bytes = LibraryFile::Encode(ConfigLibrary{});
    EXPECT_EQ(bytes, Join({kMagic, {0x00, 0x00}}));
    ConfigLibrary back = LibraryOf({"stale"});
    EXPECT_TRUE(LibraryFile::Decode(bytes, back));
    EXPECT_TRUE(back.Empty());
}

// A 16-bit count of 0xFFFF is followed by a 32-bit count, here 2.
TEST(LibraryFile, CountEscapeReadsThirtyTwoBitCount) {
    const CLuminaireConfig cfg = Named("x");
    const Bytes bytes = Join({kMagic,
                              {0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00},
                              kClassEntryHead,
                              PayloadOf(cfg),
                              {0x01, 0x80},
                              PayloadOf(cfg)});
    ConfigLibrary back;
    ASSERT_TRUE(LibraryFile::Decode(bytes, back));
    EXPECT_EQ(back.Size(), 2u);
}

// 0xFFFF entries can't use the short count because that value is the escape. The file therefore
// holds FF FF and then 0xFFFF as a 32-bit count.
TEST(LibraryFile, LargeLibraryWritesCountEscape) {
    ConfigLibrary lib;
    for (int i = 0; i < 0xFFFF; ++i) {
        lib.Append(std::make_unique<CLuminaireConfig>());
    }
    const Bytes bytes = LibraryFile::Encode(lib);
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 10),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    ConfigLibrary back;
    ASSERT_TRUE(LibraryFile::Decode(bytes, back));
    EXPECT_EQ(back.Size(), 0xFFFFu);
}

struct BadCase {
    const char* name;
    Bytes bytes;
};

class LibraryFileUnreadable : public testing::TestWithParam<BadCase> {};

// A failed decode must leave the target empty, even when some entries could be read.
TEST_P(LibraryFileUnreadable, FailsAndKeepsNothing) {
    ConfigLibrary back;
    EXPECT_FALSE(LibraryFile::Decode(GetParam().bytes, back));
    EXPECT_TRUE(back.Empty());
}

// Builds a one-entry library whose class description can carry any name and schema.
Bytes WithClassName(const std::string& name, uint16_t schema) {
    platform::ByteWriter w;
    w.U32(LibraryFile::kMagic)
        .U16(1)
        .U16(0xFFFF)
        .U16(schema)
        .U16(static_cast<uint16_t>(name.size()));
    w.Fixed(name, name.size());
    w.Bytes(PayloadOf(Named("a")));
    return std::move(w).Take();
}

const Bytes kGood = LibraryFile::Encode(LibraryOf({"one", "two"}));

// Cuts bytes off the end of a valid two-entry library.
Bytes Truncated(size_t drop) {
    return Bytes(kGood.begin(), kGood.end() - static_cast<long>(drop));
}

// Overwrites the two-byte tag in front of the second payload. Its offset is the magic, the count,
// the class head and the first payload.
Bytes WithSecondTag(uint16_t tag) {
    Bytes b = kGood;
    const size_t at = 4 + 2 + kClassEntryHead.size() + PayloadOf(Named("one")).size();
    b[at] = static_cast<uint8_t>(tag);
    b[at + 1] = static_cast<uint8_t>(tag >> 8);
    return b;
}

// Only 0x8001 is accepted as a later tag, and schema 2 is refused. A different class number, the
// tags 0x0002 and 0x7FFF, and a class tag before any description all fail. A count above the
// entries present fails, including an escaped 0xFFFFFFFF with no data after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryFileUnreadable,
    testing::Values(BadCase{"Empty", {}}, BadCase{"ShortMagic", {0x43, 0x46, 0x47}},
                    BadCase{"WrongMagic", Join({{0x43, 0x46, 0x47, 0x07}, {0x00, 0x00}})},
                    BadCase{"NoCount", kMagic},
                    BadCase{"WrongClassName", WithClassName("CLuminaireConfiX", 1)},
                    BadCase{"ShorterClassName", WithClassName("CLuminaire", 1)},
                    BadCase{"NewerSchema", WithClassName("CLuminaireConfig", 2)},
                    BadCase{"OtherClassNumber", WithSecondTag(0x8002)},
                    BadCase{"ObjectReference", WithSecondTag(0x0002)},
                    BadCase{"BigObjectTag", WithSecondTag(0x7FFF)},
                    BadCase{"KnownClassBeforeDescription",
                            Join({kMagic, {0x01, 0x00, 0x01, 0x80}, PayloadOf(Named("a"))})},
                    BadCase{"LastByteMissing", Truncated(1)},
                    BadCase{"SecondEntryMissing", Truncated(PayloadOf(Named("two")).size() + 2)},
                    BadCase{"CountAboveEntries",
                            Join({kMagic, {0x05, 0x00}, kClassEntryHead, PayloadOf(Named("a"))})},
                    BadCase{"HugeEscapedCount",
                            Join({kMagic, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})}),
    [](const auto& info) { return std::string(info.param.name); });

// The export has no count and no class description.
TEST(ExportFile, IsMagicAndPayloadAndRejectsOtherMagic) {
    const CLuminaireConfig cfg = Named("Square");
    const Bytes bytes = ExportFile::Encode(cfg);
    EXPECT_EQ(bytes, Join({kMagic, PayloadOf(cfg)}));

    CLuminaireConfig back;
    ASSERT_TRUE(ExportFile::Decode(bytes, back));
    EXPECT_EQ(back, cfg);

    // Flipping one bit in any of the four magic bytes makes decoding fail.
    for (size_t i = 0; i < 4; ++i) {
        Bytes bad = bytes;
        bad[i] ^= 0x01;
        EXPECT_FALSE(ExportFile::Decode(bad, back)) << i;
    }
    // One byte short of a full payload also fails.
    EXPECT_FALSE(ExportFile::Decode(Bytes(bytes.begin(), bytes.end() - 1), back));
}

}  // namespace
}  // namespace config
