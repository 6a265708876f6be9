/*
 * Runs the DALI addressing commands against a luminaire emulated with its full firmware: three
 * drivers, with an addressing run that lasts 1000 ms on the fake clock. The tests check that the
 * progress query reports whichever procedure started last, and that the status record's DALI
 * driver count is updated by a finished addressing run.
 */
#include <gtest/gtest.h>

#include "dali/AddressingCommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LightProfile.h"
#include "platform/Clock.h"
#include "sim/FullFirmware.h"
#include "tests/link/LinkFixture.h"

namespace {

// A logged-in luminaire with every part of its firmware.
class FullFirmware : public testing_link::AirTest {
protected:
    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        emu = &air->AddLuminaire("00:00:00:00:0D:01", "Lamp 1");
        firmware = sim::InstallFullFirmware(*emu, 3);
        firmware.drivers->SetAddressingDurationMs(1000);
        emu->SetLoginLevel(1);
        registry = testing_link::ScannedRegistry(boxes, sink, 1);
        ASSERT_EQ(registry->Count(), 1);
    }
    void TearDown() override {
        registry.reset();
        clockGuard.reset();
        AirTest::TearDown();
    }

    // A failed query is flagged by EXPECT_TRUE, and a default ProcedureProgress is returned so the
    // test can go on.
    dali::ProcedureProgress Progress() {
        const auto p = dali::QueryProgress(*registry, 0);
        EXPECT_TRUE(p.Succeeded());
        return p.value.value_or(dali::ProcedureProgress{});
    }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    sim::EmulatedLuminaire* emu = nullptr;
    sim::FullFirmware firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

}  // namespace

// 2000 ms is more than the 1000 ms run, so progress reads 1000. A later light preview then takes
// over the progress report again.
TEST_F(FullFirmware, ProgressFollowsTheProcedureStartedLast) {
    ASSERT_TRUE(registry->FixPreview(0, lnk::LightProfile::Fix(500)).Answered());
    EXPECT_NE(Progress().procedure, sim::EmulatedDaliDrivers::kAddressingProcedure);

    ASSERT_TRUE(dali::StartAddressing(*registry, 0, 3).Succeeded());
    EXPECT_EQ(Progress().procedure, sim::EmulatedDaliDrivers::kAddressingProcedure);
    clock.Advance(2000);
    EXPECT_EQ(Progress().progress, 1000);

    ASSERT_TRUE(registry->FixPreview(0, lnk::LightProfile::Fix(500)).Answered());
    EXPECT_NE(Progress().procedure, sim::EmulatedDaliDrivers::kAddressingProcedure);
}

// The driver count starts at 0 and reads 3 once an addressing run of three drivers has finished on
// the clock.
TEST_F(FullFirmware, StatusCountsTheDriversTheAddressingFound) {
    firmware.application->SetDaliDrivers(0);  // as before a first addressing
    const auto before = registry->ReadStatus(0, lnk::kSilent);
    ASSERT_TRUE(before.Answered());
    EXPECT_EQ(before->daliDrivers, 0);

    ASSERT_TRUE(dali::StartAddressing(*registry, 0, 3).Succeeded());
    clock.Advance(2000);
    EXPECT_EQ(Progress().progress, 1000);
    const auto after = registry->ReadStatus(0, lnk::kSilent);
    ASSERT_TRUE(after.Answered());
    EXPECT_EQ(after->daliDrivers, 3);
}
