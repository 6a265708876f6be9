/*
 * Holds one emulated luminaire's application state and hands it out under the luminaire's
 * recursive lock. Install builds the firmware and registers one handler per command byte, and each
 * handler locks the same mutex before it dispatches to a member. The test-facing setters and
 * getters take that lock too. Setters that change what drives the counters (work mode, base level,
 * power, ambient, times) call Advance first, so elapsed time is credited under the old values.
 * StatusBytes packs the counters into the status record, and the luminaire clock is kept as a base
 * date plus the platform clock's elapsed milliseconds.
 */
#include "sim/LuminaireFirmware.h"

#include <algorithm>

#include "platform/ByteWriter.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace sim {

using Lock = std::lock_guard<std::recursive_mutex>;
using platform::DateTime;

namespace {

constexpr size_t kNameSize = 30;
constexpr size_t kTextSize = 240;
constexpr int64_t kMsPerDay = 86'400'000;

int64_t NowMs() {
    return platform::Clock::Current().NowMs();
}

}  // namespace

// The mutex is the luminaire's own and is recursive, so handlers can lock it and then call members
// such as StatusBytes or ClockNow that lock it again.
LuminaireFirmware::LuminaireFirmware(EmulatedLuminaire& luminaire)
    : luminaire_(luminaire), mutex_(luminaire.Mutex()) {
    // The counters and the luminaire clock both start from the platform clock's now, so nothing is
    // accumulated for time before construction, and the clock reads its start value until time
    // passes.
    lastUpdateMs_ = NowMs();
    clockBaseMs_ = lastUpdateMs_;
    clockBaseDays_ = DateTime::FromFields({2026, 6, 15, 8, 0, 0}).Days();
    installation_ = DateTime::FromFields({2025, 3, 1, 10, 0, 0});
    lastChange_ = DateTime::FromFields({2026, 6, 1, 12, 30, 0});
    // The name comes from the luminaire, encoded and then cut or zero-padded to 30 bytes; the
    // description starts as 240 zero bytes.
    name_ = Field(luminaire.Name(), kNameSize);
    description_.assign(kTextSize, 0);
    serial_ = Field("PIR-000815", kTextSize);
}

// Each table entry maps a command byte to a member handler; 'H' and 'P' share Preview, which
// records which of the two started the preview.
std::shared_ptr<LuminaireFirmware> LuminaireFirmware::Install(EmulatedLuminaire& luminaire) {
    auto fw = std::make_shared<LuminaireFirmware>(luminaire);
    using Member = Reply (LuminaireFirmware::*)(const lnk::Message&);
    struct Entry {
        uint8_t command;
        Member handler;
    };
    static constexpr Entry kHandlers[] = {
        {'e', &LuminaireFirmware::Status},
        {'b', &LuminaireFirmware::Factory},
        {'s', &LuminaireFirmware::ServiceDates},
        {'r', &LuminaireFirmware::ReadClock},
        {'R', &LuminaireFirmware::WriteClock},
        {'o', &LuminaireFirmware::ReadName},
        {'O', &LuminaireFirmware::WriteName},
        {'t', &LuminaireFirmware::ReadDescription},
        {'T', &LuminaireFirmware::WriteDescription},
        {'z', &LuminaireFirmware::SensorSerial},
        {'L', &LuminaireFirmware::Login},
        {'W', &LuminaireFirmware::ChangePassword},
        {'N', &LuminaireFirmware::BlinkCommand},
        {'U', &LuminaireFirmware::Selection},
        {'Y', &LuminaireFirmware::Force},
        {'H', &LuminaireFirmware::Preview},
        {'P', &LuminaireFirmware::Preview},
        {'p', &LuminaireFirmware::Progress},
        {'*', &LuminaireFirmware::ResetPir},
        {'K', &LuminaireFirmware::KeepAlive},
    };
    for (const Entry& e : kHandlers) {
        // The lambda holds the shared pointer, so the firmware lives as long as the luminaire
        // keeps its handlers, and every request runs under the luminaire's lock.
        luminaire.SetHandler(e.command, [fw, handler = e.handler](const lnk::Message& request) {
            Lock lock(fw->mutex_);
            return ((*fw).*handler)(request);
        });
    }
    return fw;
}

// --- encodings --------------------------------------------------------------

std::vector<uint8_t> LuminaireFirmware::Field(const std::string& utf8, size_t width) {
    // The field is zero-filled to width, and the converted bytes are copied and cut at width: a
    // 35-byte name keeps its first 30 bytes in a 30-byte field. When the conversion yields
    // nothing, the field stays all zeros.
    std::vector<uint8_t> field(width, 0);
    const auto bytes = platform::CodePage::FromUtf8(utf8);
    if (bytes) {
        std::copy_n(bytes->begin(), std::min(width, bytes->size()), field.begin());
    }
    return field;
}

std::string LuminaireFirmware::FieldText(const std::vector<uint8_t>& field) {
    return platform::CodePage::FieldToUtf8(field);
}

// Six bytes, smallest unit first: second, minute, hour, day, month, then the year minus 2000. A
// value that cannot be split into fields goes out as six zeros.
std::vector<uint8_t> LuminaireFirmware::Wire(const DateTime& value) {
    platform::DateFields f;
    if (!value.ToFields(f)) {
        return std::vector<uint8_t>(6, 0);
    }
    return {static_cast<uint8_t>(f.second), static_cast<uint8_t>(f.minute),
            static_cast<uint8_t>(f.hour),   static_cast<uint8_t>(f.day),
            static_cast<uint8_t>(f.month),  static_cast<uint8_t>(f.year - 2000)};
}

// Advance runs first so the bands, mode times, energy and temperatures include the time up to now.
// Offsets: login level at 18, forced flag (3) at 21, driver count at 22, PIR maximum at 30, the
// twelve band seconds from 32, mode seconds from 80, work mode at 104, last change from 105, and
// the eight energy counters from 111.
std::vector<uint8_t> LuminaireFirmware::StatusBytes() {
    Lock lock(mutex_);
    Advance();
    platform::ByteWriter w;
    w.U16(0x1A2B).U16(0x3C4D);
    w.U32(errors_).U32(errorsSinceReset_).U32(errorsSinceInstallation_);
    w.I16(temperature_);
    w.U8(luminaire_.LoginLevel());
    w.U16(0);
    w.U8(forced_ ? 3 : 0);
    w.U8(daliDrivers_);
    w.U16(systemStarts_);
    w.Zeros(4).U8(0);
    w.U16(pirMaximum_);
    for (const uint64_t ms : workMs_) {
        w.U32(static_cast<uint32_t>(ms / 1000));
    }
    w.U32(static_cast<uint32_t>(pirModeMs_ / 1000))
        .U32(static_cast<uint32_t>(dlsModeMs_ / 1000))
        .U32(static_cast<uint32_t>(fixModeMs_ / 1000));
    w.U32(pirActivations_).U32(dlsActivations_);
    w.I16(temperatureMax_).I16(temperatureMin_);
    w.U8(workMode_);
    w.Bytes(Wire(lastChange_));
    // Counter 0 shows its stored value plus the whole watt-hours run up since construction, while
    // the other counters show only what is stored; stored 50 Wh with 100 Wh run gives 150.
    for (size_t i = 0; i < energyWh_.size(); ++i) {
        const uint64_t run = i == 0 ? energyMicroWh_ / 1'000'000 : 0;
        w.U32(static_cast<uint32_t>(energyWh_[i] + run));
    }
    return std::move(w).Take();
}

// --- setters and getters ----------------------------------------------------

std::string LuminaireFirmware::Password() const {
    Lock lock(mutex_);
    return password_;
}

void LuminaireFirmware::SetPassword(const std::string& password) {
    Lock lock(mutex_);
    password_ = password;
}

void LuminaireFirmware::SetGrantedLevel(uint8_t level) {
    Lock lock(mutex_);
    grantedLevel_ = level;
}

// The current flags replace the last ones, while both history masks OR them in: flags 0x1 and then
// 0x2 leave errors at 0x2 and both histories at 0x3.
void LuminaireFirmware::SetErrorFlags(uint32_t current) {
    Lock lock(mutex_);
    errors_ = current;
    errorsSinceReset_ |= current;
    errorsSinceInstallation_ |= current;
}

void LuminaireFirmware::SetDaliDrivers(uint8_t count) {
    Lock lock(mutex_);
    daliDrivers_ = count;
}

// Advance runs before the change so time up to now counts under the old mode; the base level,
// power and ambient setters below follow the same order.
void LuminaireFirmware::SetWorkMode(uint8_t mode) {
    Lock lock(mutex_);
    Advance();
    workMode_ = mode;
}

void LuminaireFirmware::SetBaseLevel(uint16_t level) {
    Lock lock(mutex_);
    Advance();
    baseLevel_ = level;
}

void LuminaireFirmware::SetNominalPowerW(uint32_t watts) {
    Lock lock(mutex_);
    Advance();
    nominalPowerW_ = watts;
}

void LuminaireFirmware::SetAmbientTemperature(int16_t tenthsDegC) {
    Lock lock(mutex_);
    Advance();
    ambient_ = tenthsDegC;
}

// at() throws std::out_of_range past the eight counters. The run energy that the status record
// adds to counter 0 is kept apart and is not cleared here.
void LuminaireFirmware::SetEnergyCounter(size_t index, uint32_t wh) {
    Lock lock(mutex_);
    energyWh_.at(index) = wh;
}

// After Advance the band's count is overwritten, so the value set is what the band holds now and
// later time adds to it; at() throws past band 11.
void LuminaireFirmware::SetWorkTime(size_t band, uint32_t seconds) {
    Lock lock(mutex_);
    Advance();
    workMs_.at(band) = uint64_t{seconds} * 1000;
}

void LuminaireFirmware::SetModeTimes(uint32_t pirSeconds, uint32_t dlsSeconds,
                                     uint32_t fixSeconds) {
    Lock lock(mutex_);
    Advance();
    pirModeMs_ = uint64_t{pirSeconds} * 1000;
    dlsModeMs_ = uint64_t{dlsSeconds} * 1000;
    fixModeMs_ = uint64_t{fixSeconds} * 1000;
}

// Drops the session state: login level 0, forcing off, the selection signal cleared with no steady
// level, and any preview stopped. Password, texts and counters stay.
void LuminaireFirmware::Restart() {
    Lock lock(mutex_);
    Advance();
    ++systemStarts_;
    luminaire_.SetLoginLevel(0);
    forced_ = false;
    signal_ = {};
    steadyLevel_ = -1;
    previewRunning_ = false;
}

// Advance does not move activations or the maximum, and the maximum only rises until ResetPir
// clears it.
void LuminaireFirmware::TriggerPir(uint16_t sensorValue) {
    Lock lock(mutex_);
    ++pirActivations_;
    pirMaximum_ = std::max(pirMaximum_, sensorValue);
}

void LuminaireFirmware::TriggerDls() {
    Lock lock(mutex_);
    ++dlsActivations_;
}

void LuminaireFirmware::MarkParameterChange() {
    Lock lock(mutex_);
    // The stamp uses the luminaire clock rather than the platform clock's date, so a clock set by
    // WriteClock shows in it.
    lastChange_ = ClockNow();
}

void LuminaireFirmware::SetFactoryTexts(const std::string& a, const std::string& b) {
    Lock lock(mutex_);
    textA_ = a;
    textB_ = b;
}

void LuminaireFirmware::SetSensorsEnabled(bool dls, bool pir) {
    Lock lock(mutex_);
    dlsEnabled_ = dls;
    pirEnabled_ = pir;
}

void LuminaireFirmware::SetEnergyAtInstallation(size_t index, uint32_t wh) {
    Lock lock(mutex_);
    energyAtInstallation_.at(index) = wh;
}

void LuminaireFirmware::SetInstallationDate(const DateTime& date) {
    Lock lock(mutex_);
    installation_ = date;
}

DateTime LuminaireFirmware::LastChange() const {
    Lock lock(mutex_);
    return lastChange_;
}

DateTime LuminaireFirmware::ClockNow() {
    Lock lock(mutex_);
    // The base date plus the elapsed platform milliseconds as fractional days: set at 08:00 and
    // read 5,400,000 ms later, that adds 0.0625 days and gives 09:30.
    const double elapsedDays = static_cast<double>(NowMs() - clockBaseMs_) / kMsPerDay;
    return DateTime(clockBaseDays_ + elapsedDays, DateTime::Valid);
}

bool LuminaireFirmware::DaylightSaving() const {
    Lock lock(mutex_);
    return daylightSaving_;
}

void LuminaireFirmware::SetClock(const DateTime& now, bool daylightSaving) {
    Lock lock(mutex_);
    // Rebases the clock, so the new date counts from this platform instant on.
    clockBaseDays_ = now.Days();
    clockBaseMs_ = NowMs();
    daylightSaving_ = daylightSaving;
}

std::string LuminaireFirmware::NameText() const {
    Lock lock(mutex_);
    return FieldText(name_);
}

uint8_t LuminaireFirmware::NameAttribute() const {
    Lock lock(mutex_);
    return nameAttribute_;
}

// Unlike WriteName, this setter accepts an empty name.
void LuminaireFirmware::SetNameText(const std::string& name, uint8_t attribute) {
    Lock lock(mutex_);
    name_ = Field(name, kNameSize);
    nameAttribute_ = attribute;
}

std::string LuminaireFirmware::Description() const {
    Lock lock(mutex_);
    return FieldText(description_);
}

void LuminaireFirmware::SetDescription(const std::string& text) {
    Lock lock(mutex_);
    description_ = Field(text, kTextSize);
}

void LuminaireFirmware::SetSensorSerial(const std::string& serial) {
    Lock lock(mutex_);
    serial_ = Field(serial, kTextSize);
}

uint16_t LuminaireFirmware::OutputLevel() {
    Lock lock(mutex_);
    // Advance runs first so that a preview which has run out ends before the level is read;
    // PreviewRunning does the same.
    Advance();
    return LevelAt(NowMs());
}

bool LuminaireFirmware::Forced() const {
    Lock lock(mutex_);
    return forced_;
}

LuminaireFirmware::Signal LuminaireFirmware::SelectionSignal() const {
    Lock lock(mutex_);
    return signal_;
}

int LuminaireFirmware::SteadyLevel() const {
    Lock lock(mutex_);
    return steadyLevel_;
}

LuminaireFirmware::Blink LuminaireFirmware::LastBlink() const {
    Lock lock(mutex_);
    return blink_;
}

int LuminaireFirmware::BlinkCount() const {
    Lock lock(mutex_);
    return blinkCount_;
}

bool LuminaireFirmware::PreviewRunning() {
    Lock lock(mutex_);
    Advance();
    return previewRunning_;
}

uint8_t LuminaireFirmware::PreviewCommand() const {
    Lock lock(mutex_);
    return previewCommand_;
}

LuminaireFirmware::Profile LuminaireFirmware::LastProfile() const {
    Lock lock(mutex_);
    return profile_;
}

int LuminaireFirmware::PirResets() const {
    Lock lock(mutex_);
    return pirResets_;
}

int LuminaireFirmware::KeepAlives() const {
    Lock lock(mutex_);
    return keepAlives_;
}

uint8_t LuminaireFirmware::LastPassCounter() const {
    Lock lock(mutex_);
    return passCounter_;
}

}  // namespace sim
