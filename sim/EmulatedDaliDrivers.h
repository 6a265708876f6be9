#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "sim/EmulatedLuminaire.h"

namespace sim {

// The DALI drivers behind an emulated luminaire: up to seven drivers whose
// memory banks 0x68..0x71 hold plausible settings and diagnostic counters,
// read with `a`, and the luminaire's addressing procedure, started with `D`
// and followed with `p`. The procedure runs on platform::Clock::Current().
// State is guarded by the luminaire's lock.
//
//   auto& lum = air->AddLuminaire("00:11:22:33:44:01", "Lamp 1");
//   auto drivers = EmulatedDaliDrivers::Install(lum, 3);
//   drivers->SetMemory(2, 0x68, 0x4C, 1, 0xF6);   // driver 2 at -10 degrees
//   drivers->SetAddressingDurationMs(5000);
//
// `p` also reports the other procedures of the luminaire (the previews of
// the output firmware). Install puts a `p` handler for the addressing on the
// luminaire unless told not to; firmware with its own `p` installs the
// drivers without it and asks AddressingRunning() / ProgressData() instead.
class EmulatedDaliDrivers {
public:
    static constexpr uint8_t kMaxDrivers = 7;
    static constexpr uint8_t kFirstBank = 0x68;
    static constexpr uint8_t kLastBank = 0x71;
    static constexpr size_t kBankCount = kLastBank - kFirstBank + 1;
    static constexpr size_t kBankSize = 0x60;
    static constexpr uint8_t kBroadcast = 255;
    static constexpr uint8_t kMemoryReadCode = 0xCB;

    // Result codes of `a`: the driver did not give a value.
    static constexpr uint16_t kCodeNoSuchDriver = 1001;
    static constexpr uint16_t kCodeBadLocation = 1002;
    static constexpr uint16_t kCodeBadReadCode = 1003;
    static constexpr uint16_t kCodeBadRequest = 1004;
    // Result codes of the addressing procedure.
    static constexpr uint16_t kCodeFewerDriversFound = 901;
    static constexpr uint16_t kCodeMoreDriversFound = 902;
    static constexpr uint16_t kCodeBadDriverCount = 903;
    // Procedure byte of `p` while addressing runs or has just ended.
    static constexpr uint8_t kAddressingProcedure = 6;
    static constexpr int64_t kDefaultAddressingMs = 20000;

    struct Options {
        bool progressHandler = true;  // install `p` for the addressing
    };

    EmulatedDaliDrivers(EmulatedLuminaire& luminaire, uint8_t fitted);
    EmulatedDaliDrivers(const EmulatedDaliDrivers&) = delete;
    EmulatedDaliDrivers& operator=(const EmulatedDaliDrivers&) = delete;

    // Puts the handlers of `a`, `D` (and `p`) onto the luminaire; they keep
    // the drivers alive. `fitted` drivers (at most 7) come with default memory.
    static std::shared_ptr<EmulatedDaliDrivers> Install(EmulatedLuminaire& luminaire,
                                                        uint8_t fitted, Options options);
    static std::shared_ptr<EmulatedDaliDrivers> Install(EmulatedLuminaire& luminaire,
                                                        uint8_t fitted = 1) {
        return Install(luminaire, fitted, Options{});
    }

    // Drivers fitted (0..7). Drivers added get default memory.
    uint8_t FittedDrivers() const;
    void SetFittedDrivers(uint8_t count);

    // A little-endian value of `size` bytes (1, 2 or 4) in a driver's bank.
    // Locations outside the banks are ignored / read as 0.
    void SetMemory(uint8_t driver, uint8_t bank, uint8_t offset, uint8_t size, uint32_t value);
    uint32_t Memory(uint8_t driver, uint8_t bank, uint8_t offset, uint8_t size) const;
    // The driver's diagnostic status word, where its layout marker puts it:
    // at offset 6 of bank 0x6F with '1' at bank 0x71 offset 0x10, else at 8.
    // The other offset gets an unrelated word.
    void SetStatusWord(uint8_t driver, uint16_t word, bool atOffset6);
    // A driver without one of the banks (one with no 0-10 V input has no
    // bank 0x70): its reads there answer kCodeBadLocation.
    void SetBankMissing(uint8_t driver, uint8_t bank, bool missing = true);

    // Addressing.
    void SetAddressingDurationMs(int64_t ms);
    bool AddressingRunning();
    // The five data bytes `p` answers for the addressing now: progress,
    // result code, procedure byte. Progress 1000 and code 0 when none ran.
    std::vector<uint8_t> ProgressData();
    // Expected count of the last `D`, and drivers the luminaire has
    // addressed (the fitted ones at first, then the last successful run's).
    uint8_t ExpectedDrivers() const;
    uint8_t AddressedDrivers();
    // Called, under the luminaire's lock, when a procedure ends well, with
    // the number of drivers addressed (for the status record's count).
    void OnAddressed(std::function<void(uint8_t)> callback);

private:
    using Reply = EmulatedLuminaire::Reply;
    using Bank = std::array<uint8_t, kBankSize>;
    using DriverMemory = std::array<Bank, kBankCount>;

    struct Progress {
        uint16_t progress = 1000;
        uint16_t code = 0;
        uint8_t procedure = 0;
    };

    static DriverMemory DefaultMemory(uint8_t driver);
    static void Put(DriverMemory& memory, uint8_t bank, uint8_t offset, uint8_t size,
                    uint32_t value);
    static bool Inside(uint8_t bank, uint8_t offset, uint8_t size);
    // The procedure's state at the clock's now; notes its end once.
    Progress Update();

    Reply Read(const lnk::Message& request);
    Reply Start(const lnk::Message& request);
    Reply Query(const lnk::Message& request);

    EmulatedLuminaire& luminaire_;
    std::recursive_mutex& mutex_;
    std::vector<DriverMemory> drivers_;
    std::set<std::pair<uint8_t, uint8_t>> missingBanks_;  // (driver, bank)
    uint8_t addressed_ = 0;

    int64_t durationMs_ = kDefaultAddressingMs;
    bool started_ = false;
    bool ended_ = false;
    int64_t startMs_ = 0;
    uint8_t expected_ = 0;
    uint16_t endCode_ = 0;
    std::function<void(uint8_t)> onAddressed_;
};

}  // namespace sim
