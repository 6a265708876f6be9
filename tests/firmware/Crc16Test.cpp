/*
 * Checks Crc16 against a known value for "abc" and the value for no input, and checks that Update
 * continued from a partial Compute equals one Compute over all the bytes.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "firmware/Crc16.h"
#include "tests/firmware/HexText.h"

namespace firmware {
namespace {

// Views the characters as bytes without the terminating zero, so "abc" feeds exactly three bytes.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Crc16, CheckValueOfAbc) {
    EXPECT_EQ(Crc16::Compute(Bytes("abc")), 0x0F31);
}

TEST(Crc16, NothingLeavesTheInitialValue) {
    EXPECT_EQ(Crc16::Compute({}), 0xA12B);
}

TEST(Crc16, FeedingInPiecesEqualsFeedingAtOnce) {
    const auto data = test::Pattern(1000);
    const std::span<const uint8_t> all(data);
    // Splitting at 333 gives pieces of unequal length, 333 and 667.
    const uint16_t pieces = Crc16::Update(Crc16::Compute(all.first(333)), all.subspan(333));
    EXPECT_EQ(pieces, Crc16::Compute(all));
}

}  // namespace
}  // namespace firmware
