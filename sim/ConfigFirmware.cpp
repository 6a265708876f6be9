/*
 * Emulates the configuration part of a luminaire's firmware. Four handlers move the parameter
 * block and the eight scheduler rows to and from the wire, and each refuses with flag 0x20 when
 * not logged in. A write parses the message and runs CheckParameters or CheckRow, which return the
 * first failing result code. On 0, unless writes are set to be forgotten, it stores the data and
 * calls Changed, which stamps the change time and runs the hook. WriteAnswer then answers at once
 * or hands the answer to the luminaire's background poll. State is kept under the luminaire's
 * recursive mutex, so the hook may call the getters again on the same thread.
 */
#include "sim/ConfigFirmware.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace sim {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using Reply = EmulatedLuminaire::Reply;
using P = ConfigFirmware::Parameters;

// Leads both the parameter read answer and the write request; a write with any other first byte is
// refused with kBadBlock.
constexpr uint8_t kBlockNumber = 0x01;
// A parameter write is the block number plus 14 16-bit fields, 5 byte fields and 6 spare bytes: 1
// + 28 + 5 + 6 = 40, matching WriteBlock.
constexpr size_t kBlockSize = 40;
// One row on the wire is 8 entries of 4 bytes each: hour, minute, mode and level.
constexpr size_t kRowSize = 32;
// Reply flags: a read answer carrying a nonzero result code, a write whose answer comes later
// through the background poll, and a request refused for lack of login.
constexpr uint8_t kFlagCode = 0x02;
constexpr uint8_t kFlagBackground = 0x10;
constexpr uint8_t kFlagNotLoggedIn = 0x20;

// Pairs a field, reached through a pointer to member, with its limits and result code, so one loop
// in CheckParameters checks every 16-bit range.
struct Range {
    ConfigFirmware::Code code;
    uint16_t P::*field;
    uint16_t min;
    uint16_t max;
};

// Limits of the 16-bit parameters the firmware can run, checked in this order.
constexpr Range kRanges[] = {
    {ConfigFirmware::kBadPirOnLevel, &P::pirOnLevel, 100, 1000},
    {ConfigFirmware::kBadPirDimLevel, &P::pirDimLevel, 100, 1000},
    {ConfigFirmware::kBadPirFadeIn, &P::pirFadeInTime, 0, 100},
    {ConfigFirmware::kBadPirDelay, &P::pirDelayTime, 300, 18000},
    {ConfigFirmware::kBadPirFadeOut, &P::pirFadeOutTime, 0, 2500},
    {ConfigFirmware::kBadFixLevel, &P::fixLevel, 100, 1000},
    {ConfigFirmware::kBadDlsLevel, &P::dlsOnLevel, 100, 1000},
    {ConfigFirmware::kBadDlsLevel, &P::dlsDimLevel, 100, 1000},
    {ConfigFirmware::kBadDlsTime, &P::dlsFadeInTime, 0, 2500},
    {ConfigFirmware::kBadDlsTime, &P::dlsFadeOutTime, 0, 2500},
    {ConfigFirmware::kBadDlsTime, &P::dlsDelayTime, 0, 18000},
};

// Work modes the firmware runs: FIX, PIR, SCHEDULER, DLS, DLS+PIR.
constexpr uint8_t kWorkModes[] = {0, 1, 3, 5, 6};
// Scheduler entry modes: empty, PIR, OFF, FIX, DLS.
constexpr uint8_t kEntryModes[] = {0, 1, 3, 4, 5};
// Only entries of this mode have their level checked, against 10..100.
constexpr uint8_t kEntryFix = 4;

template <size_t N>
bool OneOf(uint8_t value, const uint8_t (&set)[N]) {
    for (const uint8_t v : set) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

// Writes the fields in wire order after the block number; ReadBlock must read the same order, and
// any field added here changes kBlockSize.
void WriteBlock(platform::ByteWriter& w, const P& p) {
    w.U8(kBlockNumber);
    w.U16(p.pirOnLevel).U16(p.pirDimLevel).U16(p.pirFadeInTime).U16(p.pirFadeOutTime);
    w.U16(p.pirDelayTime).U8(p.pirOffAllowed).U8(p.pirSensitivity).U8(p.maxLightPower);
    w.U16(p.dlsOnLevel).U16(p.dlsDimLevel).U16(p.dlsFadeInTime).U16(p.dlsFadeOutTime);
    w.U16(p.dlsDelayTime).U8(p.dlsOffAllowed).U16(p.dlsDimThreshold).U16(p.dlsOnThreshold);
    w.Bytes(p.spare);
    w.U16(p.fixLevel).U8(p.workMode).U16(p.dlsFollowerLevel);
}

// Reads the 39 bytes after the block number in WriteBlock's order without checking for short
// input; the caller tests in.Ok() afterwards and ignores the fields if reading ran short.
P ReadBlock(platform::ByteReader& in) {
    P p;
    p.pirOnLevel = in.U16();
    p.pirDimLevel = in.U16();
    p.pirFadeInTime = in.U16();
    p.pirFadeOutTime = in.U16();
    p.pirDelayTime = in.U16();
    p.pirOffAllowed = in.U8();
    p.pirSensitivity = in.U8();
    p.maxLightPower = in.U8();
    p.dlsOnLevel = in.U16();
    p.dlsDimLevel = in.U16();
    p.dlsFadeInTime = in.U16();
    p.dlsFadeOutTime = in.U16();
    p.dlsDelayTime = in.U16();
    p.dlsOffAllowed = in.U8();
    p.dlsDimThreshold = in.U16();
    p.dlsOnThreshold = in.U16();
    const auto spare = in.Bytes(p.spare.size());
    std::copy(spare.begin(), spare.end(), p.spare.begin());
    p.fixLevel = in.U16();
    p.workMode = in.U8();
    p.dlsFollowerLevel = in.U16();
    return p;
}

// Returns 0 or the first failed rule. For 00:00 FIX, 06:30 PIR (start 390), an empty entry, then
// 22:00 OFF, the last entry fails with kBadEntryOrder because it follows an empty one. Two entries
// at 06:30 also fail, since 390 <= 390.
uint16_t CheckRow(const ConfigFirmware::Row& row) {
    if (row[0].mode == 0 || row[0].hour != 0 || row[0].minute != 0) {
        return ConfigFirmware::kBadFirstEntry;
    }
    // Starting at -1 lets entry 0 at minute 0 pass the strictly ascending test.
    int previousStart = -1;
    bool emptySeen = false;
    for (const auto& e : row) {
        // Empty entries skip every other check, whatever their other bytes, but make any later
        // in-use entry out of order.
        if (e.mode == 0) {
            emptySeen = true;
            continue;
        }
        if (e.hour > 23 || e.minute > 59) {
            return ConfigFirmware::kBadEntryTime;
        }
        if (!OneOf(e.mode, kEntryModes)) {
            return ConfigFirmware::kBadEntryMode;
        }
        if (e.mode == kEntryFix && (e.level < 10 || e.level > 100)) {
            return ConfigFirmware::kBadEntryLevel;
        }
        const int start = e.hour * 60 + e.minute;
        if (emptySeen || start <= previousStart) {
            return ConfigFirmware::kBadEntryOrder;
        }
        previousStart = start;
    }
    return 0;
}

}  // namespace

// One FIX entry at 00:00 with level 100 and seven empty entries, a row that CheckRow accepts.
ConfigFirmware::Row ConfigFirmware::FactoryRow() {
    Row row{};
    row[0] = {0, 0, kEntryFix, 100};
    return row;
}

platform::DateTime ConfigFirmware::FactoryDate() {
    return platform::DateTime::FromFields({2024, 1, 15, 8, 0, 0});
}

// Parameters start from their member defaults, every row from the factory row, and the change time
// from the factory date.
ConfigFirmware::ConfigFirmware(EmulatedLuminaire& luminaire)
    : luminaire_(luminaire), lastChange_(FactoryDate()) {
    rows_.fill(FactoryRow());
}

ConfigFirmware::Parameters ConfigFirmware::Params() const {
    Lock lock(luminaire_.Mutex());
    return params_;
}

void ConfigFirmware::SetParams(const Parameters& params) {
    Lock lock(luminaire_.Mutex());
    params_ = params;
}

ConfigFirmware::Row ConfigFirmware::GetRow(int row) const {
    Lock lock(luminaire_.Mutex());
    // at() throws std::out_of_range for a row outside 0..7; a negative row becomes a huge index
    // and throws as well.
    return rows_.at(static_cast<size_t>(row));
}

void ConfigFirmware::SetRow(int row, const Row& entries) {
    Lock lock(luminaire_.Mutex());
    rows_.at(static_cast<size_t>(row)) = entries;
}

uint8_t ConfigFirmware::WorkMode() const {
    Lock lock(luminaire_.Mutex());
    return params_.workMode;
}

platform::DateTime ConfigFirmware::LastChange() const {
    Lock lock(luminaire_.Mutex());
    return lastChange_;
}

void ConfigFirmware::SetLastChange(const platform::DateTime& date) {
    Lock lock(luminaire_.Mutex());
    lastChange_ = date;
}

void ConfigFirmware::SetBackgroundWrites(int64_t ms) {
    Lock lock(luminaire_.Mutex());
    backgroundMs_ = ms;
}

void ConfigFirmware::SetForgetWrites(bool forget) {
    Lock lock(luminaire_.Mutex());
    forgetWrites_ = forget;
}

void ConfigFirmware::SetRowReadCode(int row, uint16_t code) {
    Lock lock(luminaire_.Mutex());
    rowReadCodes_.at(static_cast<size_t>(row)) = code;
}

// Checks in this order: work mode, the kRanges table, dim levels above on levels, maximum power
// 10..100, follower level, on threshold, and a dim threshold that must exceed the on threshold.
// Only the earliest failure is reported.
uint16_t ConfigFirmware::CheckParameters(const Parameters& p) const {
    if (!OneOf(p.workMode, kWorkModes)) {
        return kBadWorkMode;
    }
    for (const Range& r : kRanges) {
        const uint16_t value = p.*(r.field);
        if (value < r.min || value > r.max) {
            return r.code;
        }
    }
    if (p.pirDimLevel > p.pirOnLevel) {
        return kBadPirDimLevel;
    }
    if (p.dlsDimLevel > p.dlsOnLevel) {
        return kBadDlsLevel;
    }
    if (p.maxLightPower < 10 || p.maxLightPower > 100) {
        return kBadMaxLightPower;
    }
    // Version 3 sensors read a smaller light range.
    const bool smallRange = luminaire_.GetIdentity().major == 3;
    // With identity major version 3, the follower tops out at 300 and the on threshold at 140;
    // otherwise both top out at 400. An on threshold of 150 therefore passes on other versions but
    // is refused on version 3.
    if (p.dlsFollowerLevel < 40 || p.dlsFollowerLevel > (smallRange ? 300 : 400)) {
        return kBadDlsFollower;
    }
    if (p.dlsOnThreshold < 40 || p.dlsOnThreshold > (smallRange ? 140 : 400)) {
        return kBadDlsOnThreshold;
    }
    if (p.dlsDimThreshold <= p.dlsOnThreshold) {
        return kBadDlsDimThreshold;
    }
    return 0;
}

// The answer data is the echo byte and the 16-bit code, 3 bytes. With background writes, this
// reply goes to the luminaire under the write's command letter, and the request gets flag 0x10
// with no data. Refusals take this path too.
Reply ConfigFirmware::WriteAnswer(uint8_t command, uint8_t first, uint16_t code) {
    platform::ByteWriter w;
    w.U8(first).U16(code);
    Reply done{0, std::move(w).Take()};
    if (backgroundMs_ <= 0) {
        return done;
    }
    // The stored state changes at once; only the answer waits for the poll.
    luminaire_.StartBackground(command, backgroundMs_, std::move(done));
    return Reply{kFlagBackground, {}};
}

Reply ConfigFirmware::ReadParameters(const lnk::Message&) {
    Lock lock(luminaire_.Mutex());
    if (!luminaire_.LoggedIn()) {
        return Reply{kFlagNotLoggedIn, {}};
    }
    platform::ByteWriter w;
    WriteBlock(w, params_);
    return Reply{0, std::move(w).Take()};
}

Reply ConfigFirmware::WriteParameters(const lnk::Message& request) {
    Lock lock(luminaire_.Mutex());
    if (!luminaire_.LoggedIn()) {
        return Reply{kFlagNotLoggedIn, {}};
    }
    const auto data = request.Data();
    // Length is checked before parsing, so ReadBlock always has 39 bytes. A 39-byte message, or
    // one starting with 0x02, answers kBadBlock.
    if (data.size() != kBlockSize || data[0] != kBlockNumber) {
        return WriteAnswer('Q', kBlockNumber, kBadBlock);
    }
    platform::ByteReader in(data.subspan(1));
    const P p = ReadBlock(in);
    const uint16_t code = in.Ok() ? CheckParameters(p) : uint16_t{kBadBlock};
    // With forgetWrites_ set, the code is answered as if the block were kept, but params_ and the
    // change time stay as they were.
    if (code == 0 && !forgetWrites_) {
        params_ = p;
        Changed();
    }
    return WriteAnswer('Q', kBlockNumber, code);
}

Reply ConfigFirmware::ReadRow(const lnk::Message& request) {
    Lock lock(luminaire_.Mutex());
    if (!luminaire_.LoggedIn()) {
        return Reply{kFlagNotLoggedIn, {}};
    }
    const auto data = request.Data();
    platform::ByteWriter w;
    // The request must be the single row number 0..7; the refusal echoes the requested row, or 0
    // when the request is empty.
    if (data.size() != 1 || data[0] >= kRows) {
        // The full layout even for a refusal, with an empty row.
        w.U8(data.empty() ? 0 : data[0]).U16(kBadRowNumber).U8(0).Zeros(kRowSize);
        return Reply{kFlagCode, std::move(w).Take()};
    }
    const uint8_t row = data[0];
    // A code set by SetRowReadCode doesn't hide the row: the entries still follow, and only the
    // flag changes.
    const uint16_t code = rowReadCodes_[row];
    // The answer is the row, the 16-bit code, a zero byte and 32 entry bytes, 36 bytes in all.
    w.U8(row).U16(code).U8(0);
    for (const Entry& e : rows_[row]) {
        w.U8(e.hour).U8(e.minute).U8(e.mode).U8(e.level);
    }
    return Reply{code != 0 ? kFlagCode : uint8_t{0}, std::move(w).Take()};
}

Reply ConfigFirmware::WriteRow(const lnk::Message& request) {
    Lock lock(luminaire_.Mutex());
    if (!luminaire_.LoggedIn()) {
        return Reply{kFlagNotLoggedIn, {}};
    }
    const auto data = request.Data();
    // Read before the length check, so even a refusal echoes the row the request named.
    const uint8_t rowNumber = data.empty() ? 0 : data[0];
    // Length is tested before the row number, so a short message for row 9 answers kBadRowMessage,
    // not kBadRowNumber.
    if (data.size() != 1 + kRowSize) {
        return WriteAnswer('X', rowNumber, kBadRowMessage);
    }
    if (rowNumber >= kRows) {
        return WriteAnswer('X', rowNumber, kBadRowNumber);
    }
    platform::ByteReader in(data.subspan(1));
    Row row{};
    for (Entry& e : row) {
        e.hour = in.U8();
        e.minute = in.U8();
        e.mode = in.U8();
        e.level = in.U8();
    }
    const uint16_t code = in.Ok() ? CheckRow(row) : uint16_t{kBadRowMessage};
    if (code == 0 && !forgetWrites_) {
        rows_[rowNumber] = row;
        Changed();
    }
    return WriteAnswer('X', rowNumber, code);
}

void ConfigFirmware::SetOnChange(std::function<void()> onChange) {
    Lock lock(luminaire_.Mutex());
    onChange_ = std::move(onChange);
}

// Callers hold the lock. The time is stamped before the hook runs, so the hook already sees the
// new LastChange.
void ConfigFirmware::Changed() {
    lastChange_ = platform::DateTime::Now();
    if (onChange_) {
        onChange_();
    }
}

// Each handler holds its own copy of the shared pointer, keeping the firmware alive while any
// handler stays installed.
std::shared_ptr<ConfigFirmware> InstallConfigFirmware(EmulatedLuminaire& luminaire) {
    auto firmware = std::make_shared<ConfigFirmware>(luminaire);
    luminaire.SetHandler('q',
                         [firmware](const lnk::Message& m) { return firmware->ReadParameters(m); });
    luminaire.SetHandler(
        'Q', [firmware](const lnk::Message& m) { return firmware->WriteParameters(m); });
    luminaire.SetHandler('x', [firmware](const lnk::Message& m) { return firmware->ReadRow(m); });
    luminaire.SetHandler('X', [firmware](const lnk::Message& m) { return firmware->WriteRow(m); });
    return firmware;
}

}  // namespace sim
