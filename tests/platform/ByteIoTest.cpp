/*
 * Checks that ByteWriter lays values out little-endian and that ByteReader reads them back, and
 * that the reader stays failed once a read runs past the end.
 */
#include <gtest/gtest.h>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

using platform::ByteReader;
using platform::ByteWriter;

TEST(ByteIo, WritesLittleEndianAndReadsBack) {
    ByteWriter w;
    // Fixed pads "ab" with zeros to four bytes, and I16(-2) is stored in two's complement as 0xFE
    // 0xFF.
    w.U8(0x01).U16(0x0302).U32(0x07060504).I16(-2).Fixed("ab", 4);
    const std::vector<uint8_t> expected{1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF, 'a', 'b', 0, 0};
    EXPECT_EQ(w.Data(), expected);

    ByteReader r(w.Data());
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x0302);
    EXPECT_EQ(r.U32(), 0x07060504u);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.Remaining(), 4u);
    EXPECT_TRUE(r.Ok());
}

TEST(ByteIo, ReadPastEndFailsAndStaysFailed) {
    const std::vector<uint8_t> data{1, 2, 3};
    ByteReader r(data);
    EXPECT_EQ(r.U16(), 0x0201);
    EXPECT_EQ(r.U16(), 0);  // only one byte left
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.U8(), 0);  // the remaining byte is not handed out after a failure
    EXPECT_FALSE(r.Has(0));
}
