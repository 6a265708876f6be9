#pragma once

#include <memory>
#include <vector>

#include "link/LuminaireRegistry.h"
#include "platform/Clock.h"
#include "sim/EmulatedDaliDrivers.h"
#include "tests/link/LinkFixture.h"

namespace testing_dali {

// One logged-in luminaire with emulated DALI drivers, scanned into a registry
// over the emulated air. The drivers' procedures run on a fake clock.
class DaliLinkTest : public testing_link::AirTest {
protected:
    static constexpr int kIndex = 0;
    static constexpr uint8_t kFittedDrivers = 3;

    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        emu = &air->AddLuminaire("00:00:00:00:0D:01", "Lamp 1");
        drivers = sim::EmulatedDaliDrivers::Install(*emu, kFittedDrivers);
        emu->SetLoginLevel(1);
        registry = testing_link::ScannedRegistry(boxes, sink, 1);
        ASSERT_EQ(registry->Count(), 1);
        emu->ClearRequests();
    }
    void TearDown() override {
        registry.reset();
        clockGuard.reset();
        AirTest::TearDown();
    }

    // Requests for `command` the luminaire received, in order.
    std::vector<lnk::Message> RequestsFor(uint8_t command) const {
        std::vector<lnk::Message> found;
        for (const auto& request : emu->Requests()) {
            if (request.Command() == command) {
                found.push_back(request);
            }
        }
        return found;
    }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    sim::EmulatedLuminaire* emu = nullptr;
    std::shared_ptr<sim::EmulatedDaliDrivers> drivers;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

}  // namespace testing_dali
