#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Progress.h"
#include "app/ScriptedProgress.h"
#include "app/WaitCursor.h"
#include "link/AnswerSink.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/ports/RecordingListHost.h"
#include "ops/ports/ScriptedPorts.h"
#include "platform/Clock.h"
#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "tests/link/LinkFixture.h"
#include "wcl/Backend.h"

namespace testing_ops {

// Virtual time that also moves by a millisecond at every reading, so waits
// that poll without sleeping (for a program switch) still see time pass.
class TickingClock final : public platform::Clock {
public:
    int64_t NowMs() override { return now_ += 1; }
    void SleepMs(int64_t ms) override { now_ += ms; }

private:
    std::atomic<int64_t> now_{1'000'000};
};

// Counts how many wait cursors are up while it lives (the hooks a window
// installs).
class CursorDepth {
public:
    CursorDepth() {
        app::WaitCursor::Install([this] { ++depth_; }, [this] { --depth_; });
    }
    ~CursorDepth() { app::WaitCursor::Install({}, {}); }
    CursorDepth(const CursorDepth&) = delete;
    CursorDepth& operator=(const CursorDepth&) = delete;
    int Now() const { return depth_; }

private:
    std::atomic<int> depth_{0};
};

// A scripted bar that notes at every step whether the wait cursor was up.
class BarUnderCursor final : public app::Progress {
public:
    explicit BarUnderCursor(const CursorDepth& cursor) : cursor_(cursor) {}
    bool Open() override { return bar.Open(); }
    void SetRange(int upper) override { bar.SetRange(upper); }
    void Step(int delta) override {
        ++steps;
        stepsWithoutCursor += cursor_.Now() > 0 ? 0 : 1;
        bar.Step(delta);
    }
    void SetText(app::ProgressText field, const std::string& text) override {
        bar.SetText(field, text);
    }
    void Pump() override { bar.Pump(); }
    bool Cancelled() override { return bar.Cancelled(); }
    void Close() override {
        cursorAtClose = cursor_.Now();
        bar.Close();
    }

    app::ScriptedProgress bar;
    int steps = 0;
    int stepsWithoutCursor = 0;
    int cursorAtClose = -1;

private:
    const CursorDepth& cursor_;
};

// One logged-in luminaire with its whole emulated firmware, scanned into a
// registry whose boxes are the scripted ports (an unexpected box fails the
// test), a recording list page and a fresh folder for files.
class MaintenanceTest : public ::testing::Test {
protected:
    static constexpr const char* kAddress = "00:00:00:00:0C:01";
    static constexpr int kIndex = 0;

    void SetUp() override {}
    // Starts everything; call once per test.
    void Start(uint8_t drivers = 1, const sim::FullFirmwareOptions& options = {}) {
        clockGuard = std::make_unique<platform::ScopedClock>(clock);
        air = std::make_shared<sim::SimAir>();
        air->AddRadio(0);
        wcl::Backends::Install(air);
        emu = &air->AddLuminaire(kAddress, "Lamp 1");
        emu->SetIdentity(identity);
        firmware = sim::InstallFullFirmware(*emu, drivers, options);
        emu->SetLoginLevel(1);
        registry = testing_link::ScannedRegistry(ports, sink, 1);
        emu->ClearRequests();
        folder = std::filesystem::temp_directory_path() /
                 ("tarvek-maint-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        registry.reset();
        if (air) {
            wcl::Backends::Install(nullptr);
        }
        clockGuard.reset();
        if (!folder.empty()) {
            std::filesystem::remove_all(folder);
        }
    }

    int Count(uint8_t command) const {
        int n = 0;
        for (const auto& request : emu->Requests()) {
            n += request.Command() == command ? 1 : 0;
        }
        return n;
    }
    lnk::CCommunicationLuminaire& Lum() { return *registry->At(kIndex); }

    TickingClock clock;
    std::unique_ptr<platform::ScopedClock> clockGuard;
    ops::ScriptedPorts ports{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    ops::RecordingListHost list;
    ops::Ports bundle = ports.With(list);
    std::shared_ptr<sim::SimAir> air;
    sim::EmulatedLuminaire* emu = nullptr;
    // What the luminaire runs; set before Start.
    sim::EmulatedLuminaire::Identity identity;
    sim::FullFirmware firmware;
    lnk::QueuedAnswerSink sink;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
    std::filesystem::path folder;
};

}  // namespace testing_ops
