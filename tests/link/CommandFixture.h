#pragma once

#include <memory>
#include <vector>

#include "LinkFixture.h"
#include "platform/ByteWriter.h"
#include "platform/Clock.h"
#include "sim/LuminaireFirmware.h"

namespace testing_link {

// One luminaire with the emulated application firmware, scanned into a
// registry over the emulated air. Time of the firmware runs on a fake clock.
class CommandTest : public AirTest {
protected:
    static constexpr const char* kAddress = "00:00:00:00:07:01";
    static constexpr int kIndex = 0;

    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        emu = &air->AddLuminaire(kAddress, "Lamp 1");
        firmware = sim::LuminaireFirmware::Install(*emu);
        registry = testing_link::ScannedRegistry(boxes, sink, 1);
        ASSERT_EQ(registry->Count(), 1);
        lum = registry->At(kIndex);
        emu->ClearRequests();
    }
    void TearDown() override {
        registry.reset();
        clockGuard.reset();
        AirTest::TearDown();
    }

    // The last request for `command` the luminaire received.
    lnk::Message LastRequest(uint8_t command) const {
        const auto requests = emu->Requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->Command() == command) {
                return *it;
            }
        }
        return {};
    }
    // How many requests for `command` the luminaire received.
    size_t Requests(uint8_t command) const {
        size_t count = 0;
        for (const auto& request : emu->Requests()) {
            count += request.Command() == command ? 1 : 0;
        }
        return count;
    }
    // Answers `command` with fixed flags and data from now on.
    void Answer(uint8_t command, uint8_t flags, std::vector<uint8_t> data) {
        emu->SetHandler(command, [flags, data](const lnk::Message&) {
            return sim::EmulatedLuminaire::Reply{flags, data};
        });
    }
    void LogIn() { emu->SetLoginLevel(1); }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    sim::EmulatedLuminaire* emu = nullptr;
    std::shared_ptr<sim::LuminaireFirmware> firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
    lnk::CCommunicationLuminaire* lum = nullptr;
};

// Bytes with the given prefix, zero-padded to `width`.
inline std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t width) {
    bytes.resize(width, 0);
    return bytes;
}

}  // namespace testing_link
