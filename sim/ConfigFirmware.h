#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/DateTime.h"
#include "sim/EmulatedLuminaire.h"

namespace sim {

// The emulated firmware's active configuration: the parameter block of the
// work modes and the eight scheduler rows, read with `q`/`x` and written with
// `Q`/`X`. Reads and writes need a login (flag 0x20 otherwise); writes are checked against
// the limits a luminaire can run; a refused write answers a result code
// (300s for the parameter block, 400s for scheduler rows) and changes
// nothing. State lives under the luminaire's lock.
//
//   auto& lum = air->AddLuminaire(address, "Lamp 1");
//   auto firmware = InstallConfigFirmware(lum);
//   firmware->SetBackgroundWrites(250);   // writes answer 0x10, finish via 'A'
//   ... firmware->Params().fixLevel, firmware->WorkMode(), firmware->LastChange()
//
// The object refers to the luminaire; keep it no longer than the air.
class ConfigFirmware {
public:
    // The parameter block as the firmware keeps it. The two DLS fade fields
    // are separate here (fade in at offset 18, fade out at offset 20).
    struct Parameters {
        uint16_t pirOnLevel = 1000;
        uint16_t pirDimLevel = 300;
        uint16_t pirFadeInTime = 30;
        uint16_t pirFadeOutTime = 50;
        uint16_t pirDelayTime = 1200;
        uint8_t pirOffAllowed = 0;
        uint8_t pirSensitivity = 0;
        uint8_t maxLightPower = 100;
        uint16_t dlsOnLevel = 1000;
        uint16_t dlsDimLevel = 300;
        uint16_t dlsFadeInTime = 300;
        uint16_t dlsFadeOutTime = 300;
        uint16_t dlsDelayTime = 300;
        uint8_t dlsOffAllowed = 1;
        uint16_t dlsDimThreshold = 600;
        uint16_t dlsOnThreshold = 200;
        std::array<uint8_t, 6> spare{};
        uint16_t fixLevel = 1000;
        uint8_t workMode = 0;
        uint16_t dlsFollowerLevel = 200;
        bool operator==(const Parameters&) const = default;
    };
    struct Entry {
        uint8_t hour = 0;
        uint8_t minute = 0;
        uint8_t mode = 0;
        uint8_t level = 0;
        bool operator==(const Entry&) const = default;
    };
    using Row = std::array<Entry, 8>;
    static constexpr int kRows = 8;

    // Result codes of refused writes.
    enum Code : uint16_t {
        kBadBlock = 300,  // wrong length or block number
        kBadWorkMode = 301,
        kBadPirOnLevel = 302,
        kBadPirDimLevel = 303,  // out of range or above the on level
        kBadPirFadeIn = 304,
        kBadPirDelay = 305,
        kBadPirFadeOut = 306,
        kBadFixLevel = 307,
        kBadMaxLightPower = 308,
        kBadDlsFollower = 309,
        kBadDlsOnThreshold = 310,
        kBadDlsDimThreshold = 311,  // not above the on threshold
        kBadDlsLevel = 312,
        kBadDlsTime = 313,
        kBadRowMessage = 400,  // wrong length
        kBadRowNumber = 401,
        kBadFirstEntry = 402,  // entry 0 not in use at 00:00
        kBadEntryTime = 403,
        kBadEntryMode = 404,
        kBadEntryLevel = 405,
        kBadEntryOrder = 406,  // not ascending, duplicate, or in use after an empty entry
    };

    static Row FactoryRow();
    static platform::DateTime FactoryDate();

    explicit ConfigFirmware(EmulatedLuminaire& luminaire);
    ConfigFirmware(const ConfigFirmware&) = delete;
    ConfigFirmware& operator=(const ConfigFirmware&) = delete;

    Parameters Params() const;
    void SetParams(const Parameters& params);  // as stored, no checks
    Row GetRow(int row) const;
    void SetRow(int row, const Row& entries);  // as stored, no checks
    uint8_t WorkMode() const;
    // When the active configuration last changed (a factory date until a write).
    platform::DateTime LastChange() const;
    void SetLastChange(const platform::DateTime& date);

    // Runs after every accepted write, under the luminaire's lock, so the
    // application firmware can report the new work mode and change date.
    void SetOnChange(std::function<void()> onChange);

    // 0: writes answer at once. Otherwise an accepted or refused write
    // answers 0x10 and its result comes to the 'A' poll after `ms`.
    void SetBackgroundWrites(int64_t ms);
    // A fault: writes are checked and answered as usual, but an accepted one
    // is not kept, as by a luminaire whose memory fails.
    void SetForgetWrites(bool forget);
    // Makes `x` of one row answer with flag 0x02 and this code (0 clears),
    // as a luminaire does for a row it could not read from its memory.
    void SetRowReadCode(int row, uint16_t code);

    // The firmware side, called by the installed handlers.
    EmulatedLuminaire::Reply ReadParameters(const lnk::Message& request);
    EmulatedLuminaire::Reply WriteParameters(const lnk::Message& request);
    EmulatedLuminaire::Reply ReadRow(const lnk::Message& request);
    EmulatedLuminaire::Reply WriteRow(const lnk::Message& request);

private:
    uint16_t CheckParameters(const Parameters& p) const;
    EmulatedLuminaire::Reply WriteAnswer(uint8_t command, uint8_t first, uint16_t code);
    void Changed();

    EmulatedLuminaire& luminaire_;
    Parameters params_;
    std::array<Row, kRows> rows_;
    std::array<uint16_t, kRows> rowReadCodes_{};
    platform::DateTime lastChange_;
    int64_t backgroundMs_ = 0;
    bool forgetWrites_ = false;
    std::function<void()> onChange_;
};

// Creates the configuration firmware and installs its `q`, `Q`, `x` and `X`
// handlers on the luminaire.
std::shared_ptr<ConfigFirmware> InstallConfigFirmware(EmulatedLuminaire& luminaire);

}  // namespace sim
