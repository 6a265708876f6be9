#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptedMessageBoxes.h"
#include "app/ScriptedProgress.h"
#include "app/SilentProgress.h"
#include "firmware/CFirmwareRecord.h"
#include "firmware/ImageInfo.h"
#include "firmware/UpgradeHost.h"
#include "link/AnswerSink.h"
#include "link/LuminaireRegistry.h"
#include "platform/Clock.h"
#include "sim/EmulatedBootloader.h"
#include "sim/LuminaireFirmware.h"
#include "sim/SimAir.h"

namespace firmware::test {

// Virtual time that also moves by a millisecond at every reading, so waits
// that poll without sleeping (for a program switch) still see time pass.
class TickingClock final : public platform::Clock {
public:
    int64_t NowMs() override { return now_ += 1; }
    void SleepMs(int64_t ms) override { now_ += ms; }

private:
    std::atomic<int64_t> now_{1'000'000};
};

// Records what the flow asks of the luminaires tab.
class RecordedHost final : public UpgradeHost {
public:
    void RefreshRow(int index) override { refreshed.push_back(index); }
    void UpdateControls() override { ++controlUpdates; }
    void StoreIdentity(int, const FirmwareIdentity& identity) override {
        stored.push_back(identity);
    }

    std::vector<int> refreshed;
    int controlUpdates = 0;
    std::vector<FirmwareIdentity> stored;
};

// An image as the HEX reader and inspection give it: `size` bytes of a
// pattern at the flash base, with a name, version and (unless left out) the
// marker at their fixed addresses.
struct TestImage {
    std::vector<CFirmwareRecord> blocks;
    ImageInfo info;
    std::vector<uint8_t> bytes;
};
TestImage MakeImage(size_t size, const std::string& name, uint8_t major, uint8_t minor,
                    uint8_t patch, bool marker = true);

// One luminaire with the emulated bootloader, scanned into a registry over
// the emulated air, with the emulated application firmware beside it; the
// upgrade's limits run on a TickingClock.
class UpgradeTest : public ::testing::Test {
protected:
    static constexpr const char* kAddress = "00:00:00:00:0B:01";
    static constexpr int kIndex = 0;

    void SetUp() override {}
    void TearDown() override;
    // Starts everything; call once per test, after choosing the settings.
    void Start(const sim::EmulatedBootloader::Settings& settings = {});

    // Request commands the luminaire received, in order.
    std::string Commands() const;
    int Count(uint8_t command) const;
    std::vector<lnk::Message> RequestsFor(uint8_t command) const;

    TickingClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    std::shared_ptr<sim::SimAir> air;
    sim::EmulatedLuminaire* emu = nullptr;
    std::shared_ptr<sim::LuminaireFirmware> application;
    std::shared_ptr<sim::EmulatedBootloader> bootloader;
    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink sink;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

}  // namespace firmware::test
