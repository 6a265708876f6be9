/*
 * Checks that BuildParameterRequest encodes a driver address and a parameter table entry as exact
 * request bytes, and that DecodeParameterAnswer turns answer bytes into ok, notLoggedIn,
 * resultCode and value. Read together, the answer cases set the layout: a three-byte header whose
 * third byte counts the data bytes, then one byte the decoder skips, a little-endian two-byte
 * result code and a little-endian four-byte value. With 0x20 in the second header byte the answer
 * is "not logged in" and any data is ignored. A non-zero code is accepted without a full value,
 * but a zero code needs all four value bytes.
 */
#include "dali/ParameterRead.h"

#include <gtest/gtest.h>

#include <vector>

#include "dali/DriverParameterTable.h"

namespace dali {
namespace {

// The driver address goes into the fourth byte, 3 here; the other bytes come from the first table
// entry.
TEST(BuildParameterRequest, FirstParameterFromDriverThree) {
    EXPECT_EQ(BuildParameterRequest(3, kDriverParameters[0]),
              (std::vector<uint8_t>{0x61, 0x00, 0x05, 0x03, 0xCB, 0x6A, 0x0E, 0x01}));
}

TEST(BuildParameterRequest, CarriesTheEntrysLocationAndSize) {
    // The entry is looked up by name, so the test follows it wherever it sits in the table.
    // Compared with the first test, only the driver byte (0xFF for broadcast) and the last three
    // bytes change.
    const DriverParameter& onTime = kDriverParameters[FindParameter("DIAGNOSTIC_SYSTEM_ON_TIME")];
    EXPECT_EQ(BuildParameterRequest(kBroadcastDriver, onTime),
              (std::vector<uint8_t>{0x61, 0x00, 0x05, 0xFF, 0xCB, 0x68, 0x51, 0x04}));
}

// One decode case: the test name, the raw answer and the fields DecodeParameterAnswer should
// return. Every refused case expects zeros in all fields.
struct AnswerCase {
    const char* name;
    std::vector<uint8_t> answer;
    ParameterAnswer expected;
};

class DecodeParameterAnswerTest : public testing::TestWithParam<AnswerCase> {};

// The fields are compared one by one so that a failure names the field that differs.
TEST_P(DecodeParameterAnswerTest, Decodes) {
    const AnswerCase& c = GetParam();
    const ParameterAnswer got = DecodeParameterAnswer(c.answer);
    EXPECT_EQ(got.ok, c.expected.ok);
    EXPECT_EQ(got.notLoggedIn, c.expected.notLoggedIn);
    EXPECT_EQ(got.resultCode, c.expected.resultCode);
    EXPECT_EQ(got.value, c.expected.value);
}

// Worked example for NonZeroResultCode: after the skipped 0x00, the code bytes E9 03 read
// little-endian give 0x03E9 = 1001. The length byte decides, not the bytes present.
// LengthTooSmallThoughBytesFollow claims 3 and is refused like CodeZeroWithoutValue even though a
// value follows. LongerDataIsAccepted keeps the first four value bytes and ignores the extra 0xEE.
// The lambda names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Answers, DecodeParameterAnswerTest,
    testing::Values(
        AnswerCase{"Value",
                   {0x61, 0x00, 0x07, 0x99, 0x00, 0x00, 0x23, 0x01, 0x00, 0x00},
                   {true, false, 0, 0x0123}},
        AnswerCase{"ValueLittleEndianAllBytes",
                   {0x61, 0x00, 0x07, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12},
                   {true, false, 0, 0x12345678}},
        AnswerCase{"NonZeroResultCode",
                   {0x61, 0x00, 0x07, 0x00, 0xE9, 0x03, 0x00, 0x00, 0x00, 0x00},
                   {true, false, 1001, 0}},
        AnswerCase{"RefusalWithTheCodeAlone",
                   {0x61, 0x00, 0x03, 0x00, 0xEA, 0x03},
                   {true, false, 1002, 0}},
        AnswerCase{"RefusalWithPartOfAValue",
                   {0x61, 0x00, 0x05, 0x00, 0x01, 0x00, 0x44, 0x55},
                   {true, false, 1, 0}},
        AnswerCase{"RefusalCodeCut", {0x61, 0x00, 0x02, 0x00, 0xEA}, {false, false, 0, 0}},
        AnswerCase{"RefusalLengthClaimsMoreThanPresent",
                   {0x61, 0x00, 0x03, 0x00, 0xEA},
                   {false, false, 0, 0}},
        AnswerCase{
            "CodeZeroWithoutValue", {0x61, 0x00, 0x03, 0x00, 0x00, 0x00}, {false, false, 0, 0}},
        AnswerCase{"LongerDataIsAccepted",
                   {0x61, 0x00, 0x08, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xEE},
                   {true, false, 0, 5}},
        AnswerCase{"NotLoggedInCarriesNoData", {0x61, 0x20, 0x00}, {true, true, 0, 0}},
        AnswerCase{"NotLoggedInIgnoresData",
                   {0x61, 0x20, 0x07, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00},
                   {true, true, 0, 0}},
        AnswerCase{"Empty", {}, {false, false, 0, 0}},
        AnswerCase{"HeaderCut", {0x61, 0x00}, {false, false, 0, 0}},
        AnswerCase{"NoData", {0x61, 0x00, 0x00}, {false, false, 0, 0}},
        AnswerCase{"ValueCutShort",
                   {0x61, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03},
                   {false, false, 0, 0}},
        AnswerCase{"LengthClaimsMoreThanPresent",
                   {0x61, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03},
                   {false, false, 0, 0}},
        AnswerCase{"LengthTooSmallThoughBytesFollow",
                   {0x61, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04},
                   {false, false, 0, 0}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace dali
