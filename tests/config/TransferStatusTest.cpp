/*
 * Checks against a luminaire running the full emulated firmware that a parameter write shows in
 * the status record: after login and a clock write, the status read back reports the written work
 * mode, a last-change time on the written clock's day and hour, and the same last-change text the
 * firmware keeps. The fixture installs a fake clock for the test's lifetime, adds one luminaire
 * and scans it into a registry.
 */
#include "config/ConfigTransfer.h"
#include "platform/Clock.h"
#include "sim/FullFirmware.h"
#include "tests/link/LinkFixture.h"

namespace {

// A luminaire with its whole firmware: what `Q` writes shows in `e`.
class TransferStatus : public testing_link::AirTest {
protected:
    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        emu = &air->AddLuminaire("00:00:00:00:04:11", "Lamp 1");
        firmware = sim::InstallFullFirmware(*emu);
        registry = testing_link::ScannedRegistry(boxes, sink, 1);
        ASSERT_EQ(registry->Count(), 1);
    }
    void TearDown() override {
        // The registry goes first, while the fake clock is still installed, and the clock guard
        // before the base fixture tears down.
        registry.reset();
        clockGuard.reset();
        AirTest::TearDown();
    }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    sim::EmulatedLuminaire* emu = nullptr;
    sim::FullFirmware firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

}  // namespace

TEST_F(TransferStatus, WrittenWorkModeAndChangeDateShowInTheStatus) {
    const auto set = platform::DateTime::FromFields({2025, 6, 1, 21, 30, 0});
    ASSERT_TRUE(registry->Login(0, sim::LuminaireFirmware::kDefaultPassword).Succeeded());
    // The clock is written before the parameters, so the change time checked below can be compared
    // with this value down to the hour.
    ASSERT_TRUE(registry->WriteClock(0, set, false).Answered());

    config::CLuminaireConfig cfg;
    cfg.workMode = config::work_mode::kPir;
    ASSERT_TRUE(config::WriteParameters(*registry, 0, cfg).Succeeded());
    const auto read = registry->ReadStatus(0, lnk::kSilent);
    ASSERT_TRUE(read.Answered());

    const lnk::StatusRecord& status = *read;
    EXPECT_EQ(status.workMode, config::work_mode::kPir);
    platform::DateFields changed;
    ASSERT_TRUE(status.lastChange.ToFields(changed));
    EXPECT_EQ(changed.year, 2025);
    EXPECT_EQ(changed.month, 6);
    EXPECT_EQ(changed.day, 1);
    EXPECT_EQ(changed.hour, 21);
    // Beyond the fields, the formatted last change must equal what the firmware itself stored, so
    // the status record carries that date unchanged.
    EXPECT_EQ(firmware.config->LastChange().Format(), status.lastChange.Format());
}
