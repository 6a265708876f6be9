#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/EmulatedLuminaire.h"

namespace sim {

// The luminaire's bootloader and the application's side of switching to it,
// installed as command handlers onto an EmulatedLuminaire: run state `0`,
// enter `7`, erase `1`, status `4`, block write `2`, image CRC `5`, finish
// `6`, start the application `3` and its confirmation `8`, and `v` answering
// for whichever program runs. While the bootloader runs every answer carries
// flag 0x80, and any command it doesn't know (the application's) is refused
// with 0x84. Erase, write and the two program switches take
// time on platform::Clock::Current(). The link stays up across switches.
//
//   auto boot = EmulatedBootloader::Install(lum, {.eraseMs = 2000});
//   ... upgrade ...
//   boot->Running() == EmulatedBootloader::Program::Application
class EmulatedBootloader {
public:
    enum class Program : uint8_t { Application, Bootloader };

    struct Settings {
        EmulatedLuminaire::Identity bootloader{"BOOT", 1, 3, 0, true};
        int64_t enterDelayMs = 300;    // `7` until the bootloader answers `0` with 1
        int64_t restartDelayMs = 800;  // `3` until the application answers `0` with 0
        int64_t eraseMs = 1500;        // status 3
        int64_t writeMs = 5;           // status 5, per block
        uint32_t flashBase = 0x08000000;
        uint32_t flashSize = 512 * 1024;

        // Faults.
        bool startsInBootloader = false;         // an earlier upgrade broke off
        bool eraseNeverEnds = false;             // status 3 for ever
        std::optional<size_t> stuckBlock;        // this block (0 = first sent) stays in status 5
        bool refuseCrc = false;                  // `5` answers 1 whatever the CRC
        bool confirmAnswersNotLoggedIn = false;  // `8` answers flag 0x20 (data 0xFF)
    };

    // Installs the handlers; the returned object holds the state they share
    // and stays alive as long as they do. The application identity that the
    // bootloader holds at first is the luminaire's current one.
    static std::shared_ptr<EmulatedBootloader> Install(EmulatedLuminaire& luminaire,
                                                       const Settings& settings);
    static std::shared_ptr<EmulatedBootloader> Install(EmulatedLuminaire& luminaire) {
        return Install(luminaire, Settings{});
    }

    // Observations (taken under the luminaire's lock).
    Program Running() const;
    // The identity of the application held in flash (`4`).
    EmulatedLuminaire::Identity HeldApplication() const;
    // Bytes of the flash as written (0xFF where erased).
    std::vector<uint8_t> Flash(uint32_t address, size_t count) const;
    size_t BlocksWritten() const;
    int Confirmations() const;
    void SetSettings(const Settings& settings);
    // Runs (under the luminaire's lock) when an application starts from an
    // image written since the last start, as a new firmware's first run.
    void OnNewApplication(std::function<void()> hook);

    EmulatedBootloader(EmulatedLuminaire& luminaire, const Settings& settings);

private:
    using Reply = EmulatedLuminaire::Reply;

    void Update();
    // Every answer of the bootloader carries 0x80; it refuses what it doesn't know.
    EmulatedLuminaire::Gate GateFor(uint8_t command);
    void SwitchTo(Program program);
    uint8_t Status();
    Reply Identify();
    Reply RunState();
    Reply Enter();
    Reply StartImage(const lnk::Message& request);
    Reply BootStatus();
    Reply WriteBlock(const lnk::Message& request);
    Reply CheckCrc(const lnk::Message& request);
    Reply Finish();
    Reply Leave();
    Reply Confirm(const lnk::Message& request);
    EmulatedLuminaire::Identity IdentityFromFlash() const;

    EmulatedLuminaire& luminaire_;
    Settings settings_;
    Program running_ = Program::Application;
    std::optional<Program> switchTo_;
    int64_t switchAtMs_ = 0;
    EmulatedLuminaire::Identity held_;
    bool heldValid_ = true;  // the held application may be started
    std::vector<uint8_t> flash_;
    bool erasing_ = false;
    int64_t eraseDoneMs_ = 0;
    int64_t writeDoneMs_ = 0;
    bool writeStuck_ = false;
    uint32_t expectedLength_ = 0;
    uint32_t receivedLength_ = 0;
    uint16_t runningCrc_ = 0;
    bool crcChecked_ = false;
    size_t blocks_ = 0;
    int confirmations_ = 0;
    bool newImage_ = false;  // finished, not yet started
    std::function<void()> onNewApplication_;
};

}  // namespace sim
