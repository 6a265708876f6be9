/*
 * Tests reading driver parameters, and the two-stage driver status read, through the emulated
 * luminaire link. Read wraps ReadDriverParameter and copies the value only when one came back, so
 * tests can check that a failed or refused read leaves the caller's variable untouched.
 * RequestsFor('a') exposes the exact bytes sent, for checking addresses, banks and offsets. The
 * emulated drivers let tests plant raw memory, change the fitted count and pick the status layout.
 */
#include <gtest/gtest.h>

#include "DaliLinkFixture.h"
#include "dali/DriverParameterReader.h"
#include "dali/DriverParameterTable.h"
#include "dali/DriverStatus.h"
#include "dali/ParameterRead.h"

namespace {

using dali::DriverStatusReading;
using dali::kDriverParameters;
using testing_dali::DaliLinkTest;

// EXPECT_GE records a bad name without stopping. The −1 index then becomes a huge size_t and at()
// throws, which also fails the test.
const dali::DriverParameter& Named(const char* name) {
    const int index = dali::FindParameter(name);
    EXPECT_GE(index, 0) << name;
    return kDriverParameters.at(static_cast<size_t>(index));
}

class DriverRead : public DaliLinkTest {
protected:
    // `value` is written only when the read produced one.
    lnk::CommandResult Read(uint8_t driver, const dali::DriverParameter& parameter,
                            uint32_t& value) {
        const auto read = dali::ReadDriverParameter(*registry, kIndex, driver, parameter);
        if (read.value) {
            value = *read.value;
        }
        return read.result;
    }
};

// The request carries the 'a' command, a length of 5, then driver 3, a fixed byte, and row 0's
// bank 0x6A, offset 0x0E and size 1.
TEST_F(DriverRead, FirstParameterOfDriverThreeGoesOutAsListed) {
    uint32_t value = 0;
    const auto result = Read(3, kDriverParameters[0], value);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(value, 1u);
    const auto sent = RequestsFor('a');
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Bytes(),
              (std::vector<uint8_t>{0x61, 0x00, 0x05, 0x03, 0xCB, 0x6A, 0x0E, 0x01}));
}

struct FormattedCase {
    const char* name;
    const char* parameter;
    uint32_t raw;
    const char* text;
};

// Each raw value is planted in driver 2 at the parameter's own bank, offset and size, then read
// back and formatted. For example, 0xFFE2 as S16 is −30, and 0x00123456 needs the full 32 bits to
// give 1193046.
TEST_F(DriverRead, ValuesReadThroughTheLinkAreShownByTheirKind) {
    const std::vector<FormattedCase> cases = {
        {"negative module temperature", "DIAGNOSTIC_MODULE_TEMPERATURE", 0xF6, "-10"},
        {"module current", "DIAGNOSTIC_MODULE_CURRENT", 0x0123, "291"},
        {"negative midpoint shift", "PROFILE_VESPRA_MIDPOINTSHIFT", 0xFFE2, "-30"},
        {"status word", "DIAGNOSTIC_STATUS (offset 6)", 0x00A4, "0x00A4"},
        {"energy over 16 bits", "DIAGNOSTIC_MODULE_ENERGY_CONSUMED", 0x00123456, "1193046"},
    };
    for (const auto& c : cases) {
        const auto& p = Named(c.parameter);
        drivers->SetMemory(2, p.bank, p.offset, p.size, c.raw);
        uint32_t value = 0;
        const auto result = Read(2, p, value);
        ASSERT_TRUE(result.Succeeded()) << c.name;
        EXPECT_EQ(dali::FormatParameterValue(dali::FindParameter(c.parameter), value), c.text)
            << c.name;
    }
}

// The ASSERT stops at the first failed read and names the parameter and the driver.
TEST_F(DriverRead, EveryTableParameterOfEveryFittedDriverHasAValue) {
    for (uint8_t driver = 1; driver <= kFittedDrivers; ++driver) {
        for (const auto& p : kDriverParameters) {
            uint32_t value = 0;
            ASSERT_TRUE(Read(driver, p, value).Succeeded()) << p.Name() << " " << int{driver};
        }
    }
    // Drivers differ, and the later ones report a frost temperature.
    const auto& temperature = Named("DIAGNOSTIC_MODULE_TEMPERATURE");
    uint32_t value = 0;
    ASSERT_TRUE(Read(3, temperature, value).Succeeded());
    EXPECT_EQ(
        dali::FormatParameterValue(dali::FindParameter("DIAGNOSTIC_MODULE_TEMPERATURE"), value),
        "-4");
}

// Only drivers 1 to 3 are fitted, so drivers 4, 7 and 0 each get an answered reply carrying a
// driver code in 1000–1999, not a link failure.
TEST_F(DriverRead, MissingDriverAnswersWithItsOwnCode) {
    uint32_t value = 77;
    for (const uint8_t driver : {uint8_t{4}, uint8_t{7}, uint8_t{0}}) {
        const auto result = Read(driver, kDriverParameters[63], value);
        ASSERT_TRUE(result.Answered()) << int{driver};
        EXPECT_GE(result.code, 1000) << int{driver};
        EXPECT_LT(result.code, 2000) << int{driver};
    }
    EXPECT_EQ(value, 77u);  // a refused read leaves the value alone
    drivers->SetFittedDrivers(0);
    // Even the broadcast address finds no driver once none are fitted.
    const auto broadcast = Read(dali::kBroadcastDriver, kDriverParameters[63], value);
    EXPECT_EQ(broadcast.code, sim::EmulatedDaliDrivers::kCodeNoSuchDriver);
}

// A refused login leaves the value at 77.
TEST_F(DriverRead, NotLoggedInReadsNothing) {
    emu->SetLoginLevel(0);
    uint32_t value = 77;
    EXPECT_TRUE(Read(1, kDriverParameters[0], value).NotLoggedIn());
    EXPECT_EQ(value, 77u);
}

// The five-byte payload is too short for the answer layout, so the read counts as failed and sets
// nothing.
TEST_F(DriverRead, AnswerShorterThanItsLayoutFails) {
    emu->SetHandler('a', [](const lnk::Message&) {
        return sim::EmulatedLuminaire::Reply{0, {0x01, 0x00, 0x00, 0x34, 0x12}};
    });
    uint32_t value = 77;
    EXPECT_TRUE(Read(1, kDriverParameters[1], value).Failed());
    EXPECT_EQ(value, 77u);
}

// `requests` is the number of 'a' requests expected. `status` is the expected status word, or −1
// where no status is expected.
struct StatusCase {
    const char* name;
    uint8_t reportedDrivers;  // what the status record says
    uint8_t fittedDrivers;
    bool atOffset6;
    DriverStatusReading::Outcome outcome;
    int status;
    size_t requests;
    uint8_t address;       // of every request
    uint8_t secondOffset;  // bank 0x6F offset of the second request
};

class DriverStatusRead : public DaliLinkTest, public testing::WithParamInterface<StatusCase> {};

// The first request is the layout probe: bank 0x71, offset 0x10, 4 bytes. Its answer decides
// whether the second request reads bank 0x6F at offset 6 or 8.
TEST_P(DriverStatusRead, TwoStagesPickTheStatusOffset) {
    const StatusCase& c = GetParam();
    drivers->SetFittedDrivers(c.fittedDrivers);
    if (c.fittedDrivers > 0) {
        drivers->SetStatusWord(1, 0x0010, c.atOffset6);
    }
    const DriverStatusReading reading =
        dali::ReadDriverStatus(*registry, kIndex, c.reportedDrivers);
    EXPECT_EQ(reading.outcome, c.outcome);
    EXPECT_EQ(reading.status, c.status);
    const auto sent = RequestsFor('a');
    ASSERT_EQ(sent.size(), c.requests);
    for (const auto& request : sent) {
        EXPECT_EQ(request.Data()[0], c.address);
    }
    if (c.requests == 2) {
        EXPECT_EQ(sent[0].Data()[2], 0x71);
        EXPECT_EQ(sent[0].Data()[3], 0x10);
        EXPECT_EQ(sent[0].Data()[4], 4);
        EXPECT_EQ(sent[1].Data()[2], 0x6F);
        EXPECT_EQ(sent[1].Data()[3], c.secondOffset);
    }
}

using enum DriverStatusReading::Outcome;
// One reported driver is asked at address 1, and none reported is asked by broadcast 255. With no
// driver fitted, the probe fails and no second request follows. Two reported drivers send nothing
// and give NotRead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverStatusRead,
    testing::Values(StatusCase{"OneDriverStatusAtOffset6", 1, 1, true, Read, 0x0010, 2, 1, 0x06},
                    StatusCase{"OneDriverStatusAtOffset8", 1, 1, false, Read, 0x0010, 2, 1, 0x08},
                    StatusCase{"NoneReportedAsksEveryDriver", 0, 1, true, Read, 0x0010, 2, 255,
                               0x06},
                    StatusCase{"NoDriverAnswersReadError", 0, 0, true, Read, -1, 1, 255, 0},
                    StatusCase{"MasterSlaveIsNotRead", 2, 2, true, NotRead, -1, 0, 0, 0}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// The probe is still sent and refused. The outcome stays Read, but with the read-error status and
// no second request.
TEST_F(DriverRead, DriverStatusNotLoggedInIsReadError) {
    emu->SetLoginLevel(0);
    const DriverStatusReading reading = dali::ReadDriverStatus(*registry, kIndex, 1);
    EXPECT_EQ(reading.outcome, DriverStatusReading::Outcome::Read);
    EXPECT_EQ(reading.status, dali::kDriverStatusReadError);
    EXPECT_EQ(RequestsFor('a').size(), 1u);
}

}  // namespace
