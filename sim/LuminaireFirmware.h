#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "sim/EmulatedLuminaire.h"

namespace sim {

// The luminaire application's side of the identification, access and output
// commands: password and login, status counters that run with
// platform::Clock::Current(), factory record, service dates, a clock, name,
// description and sensor serial, blink, selection signal, forced 100 % and
// the light-profile previews. State is kept here, guarded by the
// luminaire's lock, and can be inspected and set by tests.
//
//   auto& lum = air->AddLuminaire("00:11:22:33:44:01", "Lamp 1");
//   auto firmware = LuminaireFirmware::Install(lum);
//   firmware->SetPassword("4711");
//   ... registry.Login(0, "4711") ...
//   EXPECT_EQ(firmware->OutputLevel(), 1000);
class LuminaireFirmware {
public:
    static constexpr const char* kDefaultPassword = "1234";
    // Result codes the firmware answers.
    static constexpr uint16_t kCodeWrongPassword = 601;
    static constexpr uint16_t kCodeWrongOldPassword = 602;
    static constexpr uint16_t kCodeBadNewPassword = 603;
    static constexpr uint16_t kCodeEmptyText = 101;  // a name must not be empty
    static constexpr uint16_t kCodeBadAction = 102;
    // Procedure stages of a preview (procedure byte of `p`).
    enum Stage : uint8_t { kIdle = 0, kLead = 1, kFadeIn = 2, kHold = 3, kFadeOut = 4, kTail = 5 };

    struct Blink {
        uint8_t on = 0, off = 0, times = 0;
        bool operator==(const Blink&) const = default;
    };
    struct Signal {
        bool on = false;
        uint8_t blinkOn = 0, blinkOff = 0, blinkTimes = 0;
        uint16_t pulseTime = 0, pulseMax = 0, pulseMin = 0;
        bool operator==(const Signal&) const = default;
    };
    struct Profile {
        uint16_t lead = 0, fadeIn = 0, onLevel = 0, hold = 0, fadeOut = 0, dimLevel = 0;
        uint8_t offAllowed = 0;
        uint16_t tail = 0;
        int64_t DurationMs() const;
        bool operator==(const Profile&) const = default;
    };

    explicit LuminaireFirmware(EmulatedLuminaire& luminaire);
    LuminaireFirmware(const LuminaireFirmware&) = delete;
    LuminaireFirmware& operator=(const LuminaireFirmware&) = delete;

    // Puts the firmware's handlers onto the luminaire; they keep it alive.
    static std::shared_ptr<LuminaireFirmware> Install(EmulatedLuminaire& luminaire);

    // Access.
    std::string Password() const;
    void SetPassword(const std::string& password);
    // The level a correct login gives (1 or 2).
    void SetGrantedLevel(uint8_t level);

    // Status inputs.
    void SetErrorFlags(uint32_t current);
    void SetDaliDrivers(uint8_t count);
    void SetWorkMode(uint8_t mode);
    void SetBaseLevel(uint16_t level);  // the level when nothing else drives the light
    void SetNominalPowerW(uint32_t watts);
    void SetAmbientTemperature(int16_t tenthsDegC);
    void SetEnergyCounter(size_t index, uint32_t wh);
    // A luminaire that has been working for a while: seconds spent in each of
    // the twelve level bands, and in each work mode.
    void SetWorkTime(size_t band, uint32_t seconds);
    void SetModeTimes(uint32_t pirSeconds, uint32_t dlsSeconds, uint32_t fixSeconds);
    // A restart: counts a system start and drops login, signal and forcing.
    void Restart();
    // The PIR sensor sees something: an activation, and its maximum follows.
    void TriggerPir(uint16_t sensorValue);
    void TriggerDls();
    // Stamps a parameter change with the luminaire's clock.
    void MarkParameterChange();
    // The 143 bytes `e` answers now.
    std::vector<uint8_t> StatusBytes();

    // Factory record and service dates.
    void SetFactoryTexts(const std::string& a, const std::string& b);
    void SetSensorsEnabled(bool dls, bool pir);
    void SetEnergyAtInstallation(size_t index, uint32_t wh);
    void SetInstallationDate(const platform::DateTime& date);
    platform::DateTime LastChange() const;

    // Clock.
    platform::DateTime ClockNow();
    bool DaylightSaving() const;
    void SetClock(const platform::DateTime& now, bool daylightSaving);

    // Texts (UTF-8 here, code page on the wire).
    std::string NameText() const;
    uint8_t NameAttribute() const;
    void SetNameText(const std::string& name, uint8_t attribute);
    std::string Description() const;
    void SetDescription(const std::string& text);
    void SetSensorSerial(const std::string& serial);

    // Output.
    uint16_t OutputLevel();
    bool Forced() const;
    Signal SelectionSignal() const;
    // The steady level of the selection level form, or -1.
    int SteadyLevel() const;
    Blink LastBlink() const;
    int BlinkCount() const;
    bool PreviewRunning();
    uint8_t PreviewCommand() const;  // 'H' or 'P' of the last preview
    Profile LastProfile() const;
    int PirResets() const;
    int KeepAlives() const;
    uint8_t LastPassCounter() const;

private:
    using Reply = EmulatedLuminaire::Reply;

    // Runs the counters up to the clock's now.
    void Advance();
    void Accumulate(int64_t ms, uint16_t level);
    uint16_t LevelAt(int64_t nowMs) const;
    uint8_t StageAt(int64_t nowMs) const;
    void EndPreviewIfDone(int64_t nowMs);
    static size_t Bin(uint16_t level);
    static std::vector<uint8_t> Field(const std::string& utf8, size_t width);
    static std::string FieldText(const std::vector<uint8_t>& field);
    static std::vector<uint8_t> Wire(const platform::DateTime& value);
    bool LoggedIn() const { return luminaire_.LoggedIn(); }
    static Reply NotLoggedIn();
    static Reply Code(uint16_t code, size_t offset);

    // Handlers: access.
    Reply Status(const lnk::Message& request);
    Reply Factory(const lnk::Message& request);
    Reply ServiceDates(const lnk::Message& request);
    Reply ReadClock(const lnk::Message& request);
    Reply WriteClock(const lnk::Message& request);
    Reply ReadName(const lnk::Message& request);
    Reply WriteName(const lnk::Message& request);
    Reply ReadDescription(const lnk::Message& request);
    Reply WriteDescription(const lnk::Message& request);
    Reply SensorSerial(const lnk::Message& request);
    Reply Login(const lnk::Message& request);
    Reply ChangePassword(const lnk::Message& request);
    // Handlers: output.
    Reply BlinkCommand(const lnk::Message& request);
    Reply Selection(const lnk::Message& request);
    Reply Force(const lnk::Message& request);
    Reply Preview(const lnk::Message& request);
    Reply Progress(const lnk::Message& request);
    Reply ResetPir(const lnk::Message& request);
    Reply KeepAlive(const lnk::Message& request);

    EmulatedLuminaire& luminaire_;
    std::recursive_mutex& mutex_;

    std::string password_ = kDefaultPassword;
    uint8_t grantedLevel_ = 1;

    // Status.
    int64_t lastUpdateMs_ = 0;
    uint32_t errors_ = 0, errorsSinceReset_ = 0, errorsSinceInstallation_ = 0;
    int16_t ambient_ = 200;
    int16_t temperature_ = 200, temperatureMax_ = 200, temperatureMin_ = 200;
    uint8_t daliDrivers_ = 2;
    uint16_t systemStarts_ = 1;
    uint16_t pirMaximum_ = 0;
    std::array<uint64_t, 12> workMs_{};
    uint64_t pirModeMs_ = 0, dlsModeMs_ = 0, fixModeMs_ = 0;
    uint32_t pirActivations_ = 0, dlsActivations_ = 0;
    uint8_t workMode_ = 0;
    uint32_t nominalPowerW_ = 100;
    std::array<uint32_t, 8> energyWh_{};
    uint64_t energyMicroWh_ = 0;  // runs into counter 0

    // Factory record and dates.
    std::string textA_ = "LUM-Z4-60W", textB_ = "SN0042";
    bool dlsEnabled_ = true, pirEnabled_ = true;
    std::array<uint32_t, 8> energyAtInstallation_{};
    platform::DateTime installation_;
    platform::DateTime lastChange_;

    // Clock: the value set, and when (Clock::Current()).
    double clockBaseDays_ = 0;
    int64_t clockBaseMs_ = 0;
    bool daylightSaving_ = false;

    std::vector<uint8_t> name_;
    uint8_t nameAttribute_ = 0;
    std::vector<uint8_t> description_;
    std::vector<uint8_t> serial_;

    // Output.
    uint16_t baseLevel_ = 0;
    bool forced_ = false;
    Signal signal_;
    int steadyLevel_ = -1;
    Blink blink_;
    int blinkCount_ = 0;
    bool previewRunning_ = false;
    uint8_t previewCommand_ = 0;
    Profile profile_;
    int64_t previewStartMs_ = 0;
    int pirResets_ = 0;
    int keepAlives_ = 0;
    uint8_t passCounter_ = 0;
};

}  // namespace sim
