// The command handlers of the emulated luminaire application. Each runs on
// the air's thread under the luminaire's lock.

#include <algorithm>
#include <cctype>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Clock.h"
#include "sim/LuminaireFirmware.h"

namespace sim {

using platform::DateTime;
using Reply = EmulatedLuminaire::Reply;

namespace {

// Flag on the reply to a request the handler cannot use, such as one too short or holding an
// invalid date; no result code goes with it.
constexpr uint8_t kRefused = 0x04;
constexpr size_t kNameSize = 30;
constexpr size_t kTextSize = 240;
constexpr size_t kPasswordSize = 4;
constexpr size_t kPasswordFieldSize = 8;
constexpr uint8_t kForceOn = 0;
constexpr uint8_t kForceOff = 2;

// There is no bounds check, so every caller first makes sure the data holds from + count bytes.
std::vector<uint8_t> Slice(std::span<const uint8_t> data, size_t from, size_t count) {
    return {data.begin() + static_cast<std::ptrdiff_t>(from),
            data.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Requires exactly four characters, each an ASCII digit: "0815" passes, while "12a4" and "12345"
// fail.
bool FourDigits(const std::string& password) {
    return password.size() == kPasswordSize &&
           std::all_of(password.begin(), password.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

Reply LuminaireFirmware::NotLoggedIn() {
    return Reply{lnk::kFlagNotLoggedIn, {}};
}

// Result payload: offset zero bytes, then the 16-bit code, with 0 meaning success. Login uses
// offset 0, and the other coded answers use offset 1.
Reply LuminaireFirmware::Code(uint16_t code, size_t offset) {
    platform::ByteWriter w;
    w.Zeros(offset).U16(code);
    return Reply{0, std::move(w).Take()};
}

// --- identification and access ----------------------------------------------

Reply LuminaireFirmware::Status(const lnk::Message&) {
    return Reply{0, StatusBytes()};
}

Reply LuminaireFirmware::Factory(const lnk::Message&) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    platform::ByteWriter w;
    // The two factory texts go in 12 and 9 bytes, followed by ten zero bytes, three fixed words,
    // the DLS and PIR enable flags, a fixed byte and the eight installation energy counters.
    w.Bytes(Field(textA_, 12)).Bytes(Field(textB_, 9)).Zeros(10);
    w.U32(0x01020304).U32(0x05060708).U32(0x090A0B0C);
    w.U8(dlsEnabled_ ? 1 : 0).U8(pirEnabled_ ? 1 : 0).U8(0x5A);
    for (const uint32_t wh : energyAtInstallation_) {
        w.U32(wh);
    }
    return Reply{0, std::move(w).Take()};
}

Reply LuminaireFirmware::ServiceDates(const lnk::Message&) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    platform::ByteWriter w;
    w.Zeros(6).Bytes(Wire(installation_)).Bytes(Wire(lastChange_));
    return Reply{0, std::move(w).Take()};
}

Reply LuminaireFirmware::ReadClock(const lnk::Message&) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    // Seven bytes: the six date bytes of the luminaire clock now, then the daylight-saving flag.
    std::vector<uint8_t> data = Wire(ClockNow());
    data.push_back(daylightSaving_ ? 1 : 0);
    return Reply{0, data};
}

Reply LuminaireFirmware::WriteClock(const lnk::Message& request) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    // The request mirrors ReadClock's layout, and the signed year byte is added to 2000. All reads
    // are made first and checked once, together with the date's validity, before anything changes.
    platform::ByteReader r(request.Data());
    platform::DateFields f;
    f.second = r.U8();
    f.minute = r.U8();
    f.hour = r.U8();
    f.day = r.U8();
    f.month = r.U8();
    f.year = 2000 + r.I8();
    const bool dst = r.U8() != 0;
    const DateTime value = DateTime::FromFields(f);
    if (!r.Ok() || !value.IsValid()) {
        return Reply{kRefused, {}};
    }
    SetClock(value, dst);
    return Reply{};
}

Reply LuminaireFirmware::ReadName(const lnk::Message&) {
    // Answers without a login: the 30 name bytes followed by the attribute byte.
    std::vector<uint8_t> data = name_;
    data.push_back(nameAttribute_);
    return Reply{0, data};
}

Reply LuminaireFirmware::WriteName(const lnk::Message& request) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    const auto data = request.Data();
    // Needs 31 bytes, 30 of name and one attribute. A name whose first byte is zero is answered
    // with kCodeEmptyText and not stored; otherwise the bytes are kept as sent, with no text
    // conversion.
    if (data.size() < kNameSize + 1) {
        return Reply{kRefused, {}};
    }
    if (data[0] == 0) {
        return Code(kCodeEmptyText, 1);
    }
    name_ = Slice(data, 0, kNameSize);
    nameAttribute_ = data[kNameSize];
    return Code(0, 1);
}

Reply LuminaireFirmware::ReadDescription(const lnk::Message&) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    return Reply{0, description_};
}

Reply LuminaireFirmware::WriteDescription(const lnk::Message& request) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    const auto data = request.Data();
    if (data.size() < kTextSize) {
        return Reply{kRefused, {}};
    }
    // An empty description is a description: it clears the text.
    description_ = Slice(data, 0, kTextSize);
    return Code(0, 1);
}

Reply LuminaireFirmware::SensorSerial(const lnk::Message&) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    return Reply{0, serial_};
}

Reply LuminaireFirmware::Login(const lnk::Message& request) {
    const auto data = request.Data();
    // Needs no login. The first four bytes are compared as text with the password, and a short or
    // wrong attempt also drops any existing login to level 0.
    if (data.size() >= kPasswordSize && FieldText(Slice(data, 0, kPasswordSize)) == password_) {
        luminaire_.SetLoginLevel(grantedLevel_);
        return Code(0, 0);
    }
    luminaire_.SetLoginLevel(0);
    return Code(kCodeWrongPassword, 0);
}

Reply LuminaireFirmware::ChangePassword(const lnk::Message& request) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    const auto data = request.Data();
    // Layout: byte 0 must be 1, then the old and new passwords in eight-byte fields, 17 bytes at
    // least. A short request or another leading byte gives kCodeBadNewPassword, a wrong old
    // password gives kCodeWrongOldPassword, and a new one that is not four digits gives
    // kCodeBadNewPassword. Only a request that passes all three is stored.
    if (data.size() < 1 + 2 * kPasswordFieldSize || data[0] != 0x01) {
        return Code(kCodeBadNewPassword, 1);
    }
    const std::string oldPassword = FieldText(Slice(data, 1, kPasswordFieldSize));
    const std::string newPassword =
        FieldText(Slice(data, 1 + kPasswordFieldSize, kPasswordFieldSize));
    if (oldPassword != password_) {
        return Code(kCodeWrongOldPassword, 1);
    }
    if (!FourDigits(newPassword)) {
        return Code(kCodeBadNewPassword, 1);
    }
    password_ = newPassword;
    return Code(0, 1);
}

// --- output control ---------------------------------------------------------

Reply LuminaireFirmware::BlinkCommand(const lnk::Message& request) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    const auto data = request.Data();
    if (data.size() < 3) {
        return Reply{kRefused, {}};
    }
    // Stores on, off and times as sent and counts the command; any extra bytes are ignored.
    blink_ = {data[0], data[1], data[2]};
    ++blinkCount_;
    return Reply{};
}

Reply LuminaireFirmware::Selection(const lnk::Message& request) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    platform::ByteReader r(request.Data());
    Signal s;
    s.on = r.U8() != 0;
    s.blinkOn = r.U8();
    s.blinkOff = r.U8();
    s.blinkTimes = r.U8();
    s.pulseTime = r.U16();
    s.pulseMax = r.U16();
    s.pulseMin = r.U16();
    if (!r.Ok()) {
        return Reply{kRefused, {}};
    }
    // Advance runs before the new signal so the time so far is counted at the old level.
    Advance();
    signal_ = s;
    // The steady form is a switched-on signal with no blinking and equal pulse bounds: on with
    // pulses 600/600 gives steady level 600, and any other signal sets it to -1.
    const bool steady =
        s.on && s.blinkOn == 0 && s.blinkOff == 0 && s.blinkTimes == 0 && s.pulseMax == s.pulseMin;
    steadyLevel_ = steady ? s.pulseMax : -1;
    return Reply{};
}

Reply LuminaireFirmware::Force(const lnk::Message& request) {
    const auto data = request.Data();
    // Needs no login. Byte 0 turns forcing on and 2 turns it off, while an empty request or any
    // other byte gives kCodeBadAction and leaves forcing as it was.
    if (data.empty() || (data[0] != kForceOn && data[0] != kForceOff)) {
        return Code(kCodeBadAction, 1);
    }
    Advance();
    forced_ = data[0] == kForceOn;
    return Code(0, 1);
}

Reply LuminaireFirmware::Preview(const lnk::Message& request) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    // Fifteen bytes: six 16-bit times and levels, the off-allowed byte, then the tail time. Times
    // are in tenths of a second.
    platform::ByteReader r(request.Data());
    Profile p;
    p.lead = r.U16();
    p.fadeIn = r.U16();
    p.onLevel = r.U16();
    p.hold = r.U16();
    p.fadeOut = r.U16();
    p.dimLevel = r.U16();
    p.offAllowed = r.U8();
    p.tail = r.U16();
    if (!r.Ok()) {
        return Reply{kRefused, {}};
    }
    // Advance runs first so a running preview is counted up to now before it is replaced or
    // stopped.
    Advance();
    if (p.DurationMs() == 0) {  // the stop form
        previewRunning_ = false;
        return Reply{};
    }
    // A stop keeps the stored profile and command. Any other profile starts anew from now and
    // replaces a running preview.
    profile_ = p;
    previewCommand_ = request.Command();
    previewStartMs_ = platform::Clock::Current().NowMs();
    previewRunning_ = true;
    return Reply{};
}

Reply LuminaireFirmware::Progress(const lnk::Message&) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    // Answers five bytes: progress in per mille, a zero word and the stage. Advance ends a
    // finished preview, which then reports 1000 and idle; 2000 ms into an 8000 ms profile gives
    // 250.
    Advance();
    const int64_t now = platform::Clock::Current().NowMs();
    uint16_t progress = 1000;
    if (previewRunning_) {
        const int64_t elapsed = now - previewStartMs_;
        progress = static_cast<uint16_t>(
            std::min<int64_t>(1000, elapsed * 1000 / std::max<int64_t>(1, profile_.DurationMs())));
    }
    platform::ByteWriter w;
    w.U16(progress).U16(0).U8(StageAt(now));
    return Reply{0, std::move(w).Take()};
}

Reply LuminaireFirmware::ResetPir(const lnk::Message&) {
    if (!LoggedIn()) {
        return NotLoggedIn();
    }
    // Clears only the PIR maximum, while activations keep counting.
    pirMaximum_ = 0;
    ++pirResets_;
    return Reply{};
}

Reply LuminaireFirmware::KeepAlive(const lnk::Message& request) {
    ++keepAlives_;
    // Needs no login. An empty keep-alive is counted but leaves the last pass counter unchanged.
    if (!request.Data().empty()) {
        passCounter_ = request.Data()[0];
    }
    return Reply{};
}

}  // namespace sim
