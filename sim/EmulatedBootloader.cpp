/*
 * Emulates a luminaire's bootloader and the application's entry into it. Install binds member
 * handlers to command letters and sets a gate that, while the bootloader runs, marks commands
 * outside kBootloaderCommands as unknown. An upgrade runs `7` to schedule the switch, `1` to erase
 * and reset the transfer, `2` per block, `5` to check the CRC over all blocks, `6` to take the new
 * identity from flash, `3` to schedule the switch back, and then `8` in the application. Switches
 * and busy states are deadlines on the platform clock. Each handler first calls Update, so a due
 * switch takes effect at the next request.
 */
#include "sim/EmulatedBootloader.h"

#include <algorithm>
#include <mutex>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Clock.h"

namespace sim {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using Reply = EmulatedLuminaire::Reply;

constexpr uint8_t kRefused = 0x04;  // a command the running program doesn't know
// The single data byte of an answered command: 0 when it succeeds, 1 when its content or the
// current state is refused.
constexpr uint8_t kAccepted = 0;
constexpr uint8_t kRejected = 1;

// Values of the last byte of the `4` answer.
constexpr uint8_t kStatusReady = 1;
constexpr uint8_t kStatusErasing = 3;
constexpr uint8_t kStatusWriting = 5;
// Length of the `4` answer; the status is its last byte.
constexpr size_t kStatusSize = 18;
// First byte of every `2` request.
constexpr uint8_t kBlockTag = 0x01;
constexpr uint32_t kConfirmKey = 0xAA55A55A;

// What the bootloader answers while it runs; everything else, the
// application's commands included, it refuses.
constexpr uint8_t kBootloaderCommands[] = {'v', '0', '1', '4', '2', '5', '6', '3', 'K'};

// Where the application keeps its name and version in its image.
constexpr uint32_t kImageNameAddress = 0x08002A00;
// Three version bytes (major, minor, patch) follow the four name bytes.
constexpr uint32_t kImageVersionAddress = 0x08002A04;

// The bootloader's own CRC-16 (reflected 0xA001, start 0xA12B), written here
// apart from the program's so that the two check each other.
constexpr uint16_t kCrcStart = 0xA12B;
// Each byte is xored into the low byte of the register, which is then shifted eight times, xoring
// the polynomial whenever a 1 falls out. Passing an earlier result back in continues the same
// stream; runningCrc_ covers every accepted block this way.
uint16_t CrcUpdate(uint16_t crc, std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                                 : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

int64_t NowMs() {
    return platform::Clock::Current().NowMs();
}

// An answer with no flags and one data byte.
Reply Accept(uint8_t byte) {
    return Reply{0, {byte}};
}
Reply Refuse() {
    return Reply{kRefused, {}};
}

}  // namespace

// bind serves commands without data and drops the message, while bindRequest passes the message
// on. Each lambda holds a copy of the shared pointer. `7` and `8` are bound but are absent from
// kBootloaderCommands, so the gate marks them unknown while the bootloader runs.
std::shared_ptr<EmulatedBootloader> EmulatedBootloader::Install(EmulatedLuminaire& luminaire,
                                                                const Settings& settings) {
    auto boot = std::make_shared<EmulatedBootloader>(luminaire, settings);
    Lock lock(luminaire.Mutex());
    const auto bind = [&](uint8_t command, Reply (EmulatedBootloader::*handler)()) {
        luminaire.SetHandler(command,
                             [boot, handler](const lnk::Message&) { return ((*boot).*handler)(); });
    };
    const auto bindRequest = [&](uint8_t command,
                                 Reply (EmulatedBootloader::*handler)(const lnk::Message&)) {
        luminaire.SetHandler(command, [boot, handler](const lnk::Message& request) {
            return ((*boot).*handler)(request);
        });
    };
    bind('v', &EmulatedBootloader::Identify);
    bind('0', &EmulatedBootloader::RunState);
    bind('7', &EmulatedBootloader::Enter);
    bindRequest('1', &EmulatedBootloader::StartImage);
    bind('4', &EmulatedBootloader::BootStatus);
    bindRequest('2', &EmulatedBootloader::WriteBlock);
    bindRequest('5', &EmulatedBootloader::CheckCrc);
    bind('6', &EmulatedBootloader::Finish);
    bind('3', &EmulatedBootloader::Leave);
    bindRequest('8', &EmulatedBootloader::Confirm);
    luminaire.SetProgramGate([boot](uint8_t command) { return boot->GateFor(command); });
    return boot;
}

// held_ starts as the luminaire's identity without the bootloader flag, and flash_ as flashSize
// erased bytes. Starting in the bootloader marks nothing startable, so `3` is rejected until an
// image is finished.
EmulatedBootloader::EmulatedBootloader(EmulatedLuminaire& luminaire, const Settings& settings)
    : luminaire_(luminaire),
      settings_(settings),
      held_(luminaire.GetIdentity()),
      flash_(settings.flashSize, 0xFF) {
    held_.bootloaderFlag = false;
    if (settings_.startsInBootloader) {
        heldValid_ = false;
        SwitchTo(Program::Bootloader);
    }
}

EmulatedBootloader::Program EmulatedBootloader::Running() const {
    Lock lock(luminaire_.Mutex());
    // Reports a due switch without applying it, so this const observer changes no state.
    if (switchTo_ && NowMs() >= switchAtMs_) {
        return *switchTo_;  // due, applied at the next request
    }
    return running_;
}

EmulatedLuminaire::Identity EmulatedBootloader::HeldApplication() const {
    Lock lock(luminaire_.Mutex());
    return held_;
}

std::vector<uint8_t> EmulatedBootloader::Flash(uint32_t address, size_t count) const {
    Lock lock(luminaire_.Mutex());
    std::vector<uint8_t> bytes(count, 0xFF);
    for (size_t i = 0; i < count; ++i) {
        // 64-bit arithmetic keeps address + i from wrapping past 0xFFFFFFFF back into flash. Bytes
        // outside the flash read as 0xFF, like erased cells.
        const uint64_t at = uint64_t{address} + i;
        if (at >= settings_.flashBase && at - settings_.flashBase < flash_.size()) {
            bytes[i] = flash_[static_cast<size_t>(at - settings_.flashBase)];
        }
    }
    return bytes;
}

size_t EmulatedBootloader::BlocksWritten() const {
    Lock lock(luminaire_.Mutex());
    return blocks_;
}

int EmulatedBootloader::Confirmations() const {
    Lock lock(luminaire_.Mutex());
    return confirmations_;
}

void EmulatedBootloader::OnNewApplication(std::function<void()> hook) {
    Lock lock(luminaire_.Mutex());
    onNewApplication_ = std::move(hook);
}

void EmulatedBootloader::SetSettings(const Settings& settings) {
    Lock lock(luminaire_.Mutex());
    settings_ = settings;
    // Growing adds erased bytes at the end and shrinking drops the tail; timings and faults apply
    // at their next use.
    flash_.resize(settings.flashSize, 0xFF);
}

// Applies a program switch whose time has come.
void EmulatedBootloader::Update() {
    if (switchTo_ && NowMs() >= switchAtMs_) {
        SwitchTo(*switchTo_);
    }
}

// Clears any pending switch and shows either the bootloader's identity or the held application's.
// newImage_ is cleared before the hook runs, so only the first start after `6` calls it.
void EmulatedBootloader::SwitchTo(Program program) {
    switchTo_.reset();
    running_ = program;
    luminaire_.SetIdentity(program == Program::Bootloader ? settings_.bootloader : held_);
    if (program == Program::Application && newImage_) {
        newImage_ = false;
        if (onNewApplication_) {
            onNewApplication_();
        }
    }
}

// Update runs first, so a switch that fell due since the last request is applied before deciding.
// While the application runs, a default gate is returned. In the bootloader, the gate says whether
// the command is known and carries the bootloader flag.
EmulatedLuminaire::Gate EmulatedBootloader::GateFor(uint8_t command) {
    Update();
    if (running_ != Program::Bootloader) {
        return {};
    }
    const bool known = std::find(std::begin(kBootloaderCommands), std::end(kBootloaderCommands),
                                 command) != std::end(kBootloaderCommands);
    return {known, lnk::kFlagBootloader};
}

// Once the erase deadline passes, erasing_ latches off unless eraseNeverEnds keeps status 3. A
// stuck block or an unfinished write then gives status 5. `1`, `2` and `5` each need status 1.
uint8_t EmulatedBootloader::Status() {
    const int64_t now = NowMs();
    if (erasing_) {
        if (settings_.eraseNeverEnds || now < eraseDoneMs_) {
            return kStatusErasing;
        }
        erasing_ = false;
    }
    if (writeStuck_ || now < writeDoneMs_) {
        return kStatusWriting;
    }
    return kStatusReady;
}

Reply EmulatedBootloader::Identify() {
    Update();
    const EmulatedLuminaire::Identity id = luminaire_.GetIdentity();
    platform::ByteWriter w;
    // Four name bytes and three version bytes. The flag follows the identity now shown, so it is
    // set only while the bootloader's identity is.
    w.Fixed(id.kind, 4).U8(id.major).U8(id.minor).U8(id.patch);
    return Reply{static_cast<uint8_t>(id.bootloaderFlag ? lnk::kFlagBootloader : 0),
                 std::move(w).Take()};
}

Reply EmulatedBootloader::RunState() {
    Update();
    // Because Update ran first, a switch whose delay has passed already shows here.
    return Accept(running_ == Program::Bootloader ? 1 : 0);
}

Reply EmulatedBootloader::Enter() {
    Update();
    // A repeated `7` during the delay doesn't move the deadline.
    if (running_ == Program::Application && !switchTo_) {
        switchTo_ = Program::Bootloader;
        switchAtMs_ = NowMs() + settings_.enterDelayMs;
    }
    return Accept(kAccepted);
}

Reply EmulatedBootloader::StartImage(const lnk::Message& request) {
    Update();
    if (running_ != Program::Bootloader) {
        return Refuse();
    }
    platform::ByteReader r(request.Data());
    const uint32_t length = r.U32();
    // The request must be exactly one 32-bit length, nonzero and no larger than the flash, and the
    // status must be ready.
    if (!r.Ok() || r.Remaining() != 0 || length == 0 || length > flash_.size() ||
        Status() != kStatusReady) {
        return Accept(kRejected);
    }
    // The whole flash is erased, not just length bytes, and the transfer starts over, so a block
    // stuck in an earlier attempt no longer holds status 5.
    std::fill(flash_.begin(), flash_.end(), 0xFF);
    heldValid_ = false;  // erased: nothing left to start
    erasing_ = true;
    eraseDoneMs_ = NowMs() + settings_.eraseMs;
    writeStuck_ = false;
    writeDoneMs_ = 0;
    expectedLength_ = length;
    receivedLength_ = 0;
    runningCrc_ = kCrcStart;
    crcChecked_ = false;
    blocks_ = 0;
    return Accept(kAccepted);
}

Reply EmulatedBootloader::BootStatus() {
    Update();
    if (running_ != Program::Bootloader) {
        return Refuse();
    }
    platform::ByteWriter w;
    w.Zeros(4).Fixed(held_.kind, 4).U8(held_.major).U8(held_.minor).U8(held_.patch);
    // The padding is computed from what was written, so the status lands at byte 17. After 4
    // zeros, 4 name bytes and 3 version bytes, 18 - 1 - 11 = 6 zeros follow.
    w.Zeros(kStatusSize - 1 - w.Size()).U8(Status());
    return Reply{0, std::move(w).Take()};
}

Reply EmulatedBootloader::WriteBlock(const lnk::Message& request) {
    Update();
    if (running_ != Program::Bootloader) {
        return Refuse();
    }
    // Layout: tag, data length, 32-bit flash address, CRC-16 of this block's data, then the data.
    // The message must end exactly there.
    platform::ByteReader r(request.Data());
    const uint8_t tag = r.U8();
    const uint8_t length = r.U8();
    const uint32_t address = r.U32();
    const uint16_t crc = r.U16();
    const auto data = r.Bytes(length);
    const bool shapeOk = r.Ok() && r.Remaining() == 0 && tag == kBlockTag && length != 0;
    // With base 0x08000000 and 512 KiB of flash, a 32-byte block at 0x0807FFF0 ends at 0x08080010,
    // past 0x08080000, so it is rejected.
    const uint64_t end = uint64_t{address} + length;
    const bool inFlash =
        address >= settings_.flashBase && end <= uint64_t{settings_.flashBase} + flash_.size();
    // Blocks may land at any address in any order; only their total is bounded by the length from
    // `1`. Each block's CRC starts fresh from kCrcStart, unlike runningCrc_.
    if (!shapeOk || !inFlash || Status() != kStatusReady ||
        receivedLength_ + length > expectedLength_ || CrcUpdate(kCrcStart, data) != crc) {
        return Accept(kRejected);
    }
    std::copy(data.begin(), data.end(), flash_.begin() + (address - settings_.flashBase));
    receivedLength_ += length;
    runningCrc_ = CrcUpdate(runningCrc_, data);
    // Compared before the count rises, so stuckBlock 0 sticks on the first accepted block;
    // rejected blocks aren't counted.
    writeStuck_ = settings_.stuckBlock && *settings_.stuckBlock == blocks_;
    writeDoneMs_ = NowMs() + settings_.writeMs;
    ++blocks_;
    return Accept(kAccepted);
}

Reply EmulatedBootloader::CheckCrc(const lnk::Message& request) {
    Update();
    if (running_ != Program::Bootloader) {
        return Refuse();
    }
    platform::ByteReader r(request.Data());
    const uint16_t crc = r.U16();
    // Overwritten by every `5`, so a failed check after a good one makes `6` reject again.
    crcChecked_ = r.Ok() && !settings_.refuseCrc && Status() == kStatusReady &&
                  receivedLength_ == expectedLength_ && crc == runningCrc_;
    return Accept(crcChecked_ ? kAccepted : kRejected);
}

Reply EmulatedBootloader::Finish() {
    Update();
    if (running_ != Program::Bootloader) {
        return Refuse();
    }
    if (!crcChecked_) {
        return Accept(kRejected);
    }
    // Clearing crcChecked_ makes a second `6` reject until `5` passes again.
    held_ = IdentityFromFlash();
    heldValid_ = true;
    newImage_ = true;
    crcChecked_ = false;
    return Accept(kAccepted);
}

Reply EmulatedBootloader::Leave() {
    Update();
    if (running_ != Program::Bootloader) {
        return Refuse();
    }
    // After `1` erased the held image, nothing may start until `6` finishes a new one.
    if (!heldValid_) {
        return Accept(kRejected);
    }
    // A pending switch keeps its original deadline.
    if (!switchTo_) {
        switchTo_ = Program::Application;
        switchAtMs_ = NowMs() + settings_.restartDelayMs;
    }
    return Accept(kAccepted);
}

Reply EmulatedBootloader::Confirm(const lnk::Message& request) {
    Update();
    if (running_ != Program::Application) {
        return Refuse();
    }
    platform::ByteReader r(request.Data());
    const uint32_t key = r.U32();
    if (!r.Ok() || key != kConfirmKey) {
        return Accept(kRejected);
    }
    ++confirmations_;
    // The confirmation is counted even when the fault answer is given.
    if (settings_.confirmAnswersNotLoggedIn) {
        return Reply{lnk::kFlagNotLoggedIn, {0xFF}};
    }
    return Accept(kAccepted);
}

EmulatedLuminaire::Identity EmulatedBootloader::IdentityFromFlash() const {
    const auto name = Flash(kImageNameAddress, 4);
    const auto version = Flash(kImageVersionAddress, 3);
    EmulatedLuminaire::Identity id;
    // The name ends at the first zero byte or after four bytes. Untouched flash gives four 0xFF
    // bytes and version 255.255.255.
    id.kind.assign(name.begin(), std::find(name.begin(), name.end(), uint8_t{0}));
    id.major = version[0];
    id.minor = version[1];
    id.patch = version[2];
    id.bootloaderFlag = false;
    return id;
}

}  // namespace sim
