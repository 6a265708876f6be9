/*
 * Unit tests for the pure helpers behind the driver status read. They cover which address to ask,
 * the probe request's bytes, choosing the offset 6 or offset 8 status entry from the probe's low
 * byte, and turning a parameter answer into a status word or the read error.
 */
#include "dali/DriverStatus.h"

#include <gtest/gtest.h>

#include "dali/DriverParameterTable.h"

namespace dali {
namespace {

// Zero drivers gives broadcast 255, one driver gives address 1, and two or more give no address at
// all.
TEST(DriverStatusAddress, BroadcastForNoDriversDriverOneForOneNoneForMasterSlave) {
    EXPECT_EQ(DriverStatusAddress(0), std::optional<uint8_t>(255));
    EXPECT_EQ(DriverStatusAddress(1), std::optional<uint8_t>(1));
    EXPECT_EQ(DriverStatusAddress(2), std::nullopt);
    EXPECT_EQ(DriverStatusAddress(7), std::nullopt);
}

TEST(DriverStatusLayoutProbe, ReadsFourBytesOfBank71AtOffset10) {
    EXPECT_EQ(BuildParameterRequest(1, kDriverStatusLayoutProbe),
              (std::vector<uint8_t>{0x61, 0x00, 0x05, 0x01, 0xCB, 0x71, 0x10, 0x04}));
}

struct LayoutCase {
    const char* name;
    uint32_t probeValue;
    const char* entry;
};

class DriverStatusParameterTest : public testing::TestWithParam<LayoutCase> {};

// Only a low byte of 0x31 selects the offset 6 entry. Any other low byte selects offset 8,
// including zero and a 0x31 that sits in the second byte.
TEST_P(DriverStatusParameterTest, PicksTheEntryByTheProbesLowByte) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(DriverStatusParameterIndex(c.probeValue), FindParameter(c.entry));
    EXPECT_EQ(DriverStatusParameter(c.probeValue).Name(), c.entry);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DriverStatusParameterTest,
    testing::Values(LayoutCase{"CharacterOne", 0x31u, "DIAGNOSTIC_STATUS (offset 6)"},
                    LayoutCase{"CharacterOneWithHighBytes", 0x41424331u,
                               "DIAGNOSTIC_STATUS (offset 6)"},
                    LayoutCase{"CharacterTwo", 0x32u, "DIAGNOSTIC_STATUS (offset 8)"},
                    LayoutCase{"Zero", 0u, "DIAGNOSTIC_STATUS (offset 8)"},
                    LayoutCase{"OneOnlyInSecondByte", 0x3100u, "DIAGNOSTIC_STATUS (offset 8)"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct StatusCase {
    const char* name;
    ParameterAnswer answer;
    int status;
};

class DriverStatusFromAnswerTest : public testing::TestWithParam<StatusCase> {};

// Only a usable, logged-in answer with code 0 gives a status, and then only the low 16 bits:
// 0xFFFF8001 becomes 0x8001. A refusal code, a not-logged-in answer or an unusable answer each
// give kDriverStatusReadError.
TEST_P(DriverStatusFromAnswerTest, GivesLow16BitsOrReadError) {
    EXPECT_EQ(DriverStatusFromAnswer(GetParam().answer), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DriverStatusFromAnswerTest,
    testing::Values(StatusCase{"Ok", {true, false, 0, 0x0010}, 0x0010},
                    StatusCase{"OkHighBytesDropped", {true, false, 0, 0xFFFF8001u}, 0x8001},
                    StatusCase{"DriverRefused", {true, false, 3, 0}, kDriverStatusReadError},
                    StatusCase{"NotLoggedIn", {true, true, 0, 0}, kDriverStatusReadError},
                    StatusCase{"Unusable", {false, false, 0, 0}, kDriverStatusReadError}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

}  // namespace
}  // namespace dali
