#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/luminaires/ActionContext.h"
#include "ops/ports/RecordingListHost.h"
#include "ops/ports/ScriptedPorts.h"
#include "platform/Clock.h"
#include "sim/EmulatedLuminaire.h"
#include "sim/LuminaireFirmware.h"
#include "tests/link/LinkFixture.h"

namespace testing_ops {

// A short street of emulated luminaires "Lamp 1".."Lamp n", each running
// the application firmware and logged in, scanned into a registry whose
// message boxes are the scripted ports: a box the test did not script, or
// a scripted one that never shows, fails the test.
class StreetTest : public testing_link::AirTest {
public:  // case tables arrange the street through a reference
    void SetUp() override {
        AirTest::SetUp();
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        list = ops::RecordingListHost();
    }
    void TearDown() override {
        registry.reset();
        ports.Verify();
        clockGuard.reset();
        AirTest::TearDown();
        // They lived in the air just released; a case table's next SetUp starts a new street.
        emus.clear();
        firmware.clear();
    }

    static std::string Address(int n) {
        char text[32];
        std::snprintf(text, sizeof text, "00:00:00:00:0A:%02X", n);
        return text;
    }

    // Current firmware: compatibility level 4.
    static sim::EmulatedLuminaire::Identity Current() { return {"Z4EV", 2, 7, 0, false}; }

    // Adds luminaire n (from 1) to the air before Scan().
    sim::EmulatedLuminaire& Add(int n, sim::EmulatedLuminaire::Identity identity = Current()) {
        auto& emu = air->AddLuminaire(Address(n), "Lamp " + std::to_string(n));
        emu.SetIdentity(identity);
        auto fw = sim::LuminaireFirmware::Install(emu);
        fw->SetNameText("Lamp " + std::to_string(n), static_cast<uint8_t>(0x40 + n));
        emu.SetLoginLevel(1);
        emus.push_back(&emu);
        firmware.push_back(fw);
        return emu;
    }

    void Scan() {
        registry = testing_link::ScannedRegistry(ports, sink, static_cast<int>(emus.size()));
        for (auto* emu : emus) {
            emu->ClearRequests();
        }
    }

    // n luminaires, scanned.
    void Street(int count) {
        for (int n = 1; n <= count; ++n) {
            Add(n);
        }
        Scan();
    }

    // Registry index of luminaire n.
    int Index(int n) const {
        for (int i = 0; i < registry->Count(); ++i) {
            if (registry->At(i)->Address() == Address(n)) {
                return i;
            }
        }
        ADD_FAILURE() << "no luminaire " << n;
        return -1;
    }
    std::vector<int> Indices(std::initializer_list<int> ns) const {
        std::vector<int> indices;
        for (const int n : ns) {
            indices.push_back(Index(n));
        }
        return indices;
    }
    lnk::CCommunicationLuminaire& Lum(int n) const { return *registry->At(Index(n)); }
    sim::EmulatedLuminaire& Emu(int n) const { return *emus.at(n - 1); }
    sim::LuminaireFirmware& Firmware(int n) const { return *firmware.at(n - 1); }

    // Requests luminaire n received for `command`.
    size_t Sent(int n, uint8_t command) const {
        size_t count = 0;
        for (const auto& request : Emu(n).Requests()) {
            count += request.Command() == command ? 1 : 0;
        }
        return count;
    }
    // Answers `command` on luminaire n with fixed flags and data from now on.
    void Answer(int n, uint8_t command, uint8_t flags, std::vector<uint8_t> data) {
        Emu(n).SetHandler(command, [flags, data](const lnk::Message&) {
            return sim::EmulatedLuminaire::Reply{flags, data};
        });
    }

    ops::ActionContext Action(std::vector<int> selection) {
        return ops::ActionContext{*registry, std::move(selection), ports.With(list)};
    }

    platform::FakeClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    ops::ScriptedPorts ports{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    ops::RecordingListHost list;
    std::vector<sim::EmulatedLuminaire*> emus;
    std::vector<std::shared_ptr<sim::LuminaireFirmware>> firmware;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

inline std::string NotLoggedInText(const std::string& name) {
    return "You can't execute this operation.\nLuminaire: " + name + "\nLog in and try again.";
}

inline std::string CommunicationErrorText(const std::string& name) {
    return "Error during communication with luminaire.\nLuminaire: " + name;
}

}  // namespace testing_ops
