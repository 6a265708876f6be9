/*
 * Emulates the DALI drivers behind a luminaire. Each fitted driver owns a fixed block of byte
 * banks, seeded with factory settings and per-driver diagnostics, and `a` reads from them. A timed
 * addressing procedure is started by `D` and reported as progress by `p` or by direct calls. Put,
 * Inside and Memory are the only path into the bytes, so every write and read is range-checked the
 * same way. Update turns the clock into progress and records the procedure's end, and every query
 * about addressing calls it first. All state sits under the luminaire's recursive lock, which
 * handlers already hold when they call in.
 */
#include "sim/EmulatedDaliDrivers.h"

#include <algorithm>

#include "link/Message.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Clock.h"

namespace sim {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Progress reported once a procedure has ended. It equals the default of Progress, so a finished
// run and one that never started show the same progress.
constexpr uint16_t kFinished = 1000;

// One value in a driver's memory: bank, offset, size, value.
struct Cell {
    uint8_t bank;
    uint8_t offset;
    uint8_t size;
    // Stored low byte first. Only the low `size` bytes are kept.
    uint32_t value;
};

// Settings every driver leaves the factory with.
constexpr Cell kFactorySettings[] = {
    {0x6A, 0x0E, 1, 1},       // output current programmed
    {0x6A, 0x05, 2, 700},     // output current, mA
    {0x6A, 0x0D, 1, 0},       // DALI dimming interface
    {0x6A, 0x0F, 2, 20},      // start fade-up time
    {0x6A, 0x1A, 1, 1},       // module temperature protection on
    {0x6A, 0x1B, 1, 85},      // warning threshold
    {0x6A, 0x1C, 1, 95},      // maximum
    {0x6A, 0x1D, 1, 30},      // lowest dim level while hot
    {0x6A, 0x1F, 1, 1},       // lumen indicator on
    {0x6A, 0x20, 1, 2},       // NTC type
    {0x6C, 0x0F, 2, 0xFFE2},  // midpoint shift -30
    // Five scene-sequencer steps: start hour, minute, dim level.
    {0x6D, 0x03, 1, 18},
    {0x6D, 0x04, 1, 0},
    {0x6D, 0x05, 1, 100},
    {0x6D, 0x07, 1, 21},
    {0x6D, 0x08, 1, 30},
    {0x6D, 0x09, 1, 80},
    {0x6D, 0x0B, 1, 23},
    {0x6D, 0x0C, 1, 0},
    {0x6D, 0x0D, 1, 60},
    {0x6D, 0x0F, 1, 1},
    {0x6D, 0x10, 1, 30},
    {0x6D, 0x11, 1, 50},
    {0x6D, 0x13, 1, 5},
    {0x6D, 0x14, 1, 0},
    {0x6D, 0x15, 1, 100},
    {0x6D, 0x17, 1, 12},     // location index
    {0x6E, 0x03, 1, 1},      // constant light output profile on
    {0x6E, 0x24, 1, 60},     // lumen indicator activation time
    {0x6F, 0x03, 4, 50000},  // working hours the profile starts from
    {0x70, 0x0C, 1, 10},     // 0-10 V minimum dim level
    {0x71, 0x10, 4, '1'},    // status word layout: at offset 6
    {0x6F, 0x06, 2, 0x0000},
    {0x6F, 0x08, 2, 0xA5A5},
};

// The factory table already sets layout '1', a zero status word at offset 6 and kUnrelatedWord at
// offset 8, the same as SetStatusWord(d, 0, true).
constexpr uint8_t kStatusBank = 0x6F;
constexpr uint8_t kStatusAt6 = 0x06;
constexpr uint8_t kStatusAt8 = 0x08;
constexpr uint8_t kLayoutBank = 0x71;
constexpr uint8_t kLayoutOffset = 0x10;
constexpr uint16_t kUnrelatedWord = 0xA5A5;

}  // namespace

// Seeds the drivers through SetFittedDrivers, so `fitted` is clamped to kMaxDrivers, and counts
// them all as addressed before any procedure runs. mutex_ refers to the luminaire's lock, so the
// luminaire must outlive this object.
EmulatedDaliDrivers::EmulatedDaliDrivers(EmulatedLuminaire& luminaire, uint8_t fitted)
    : luminaire_(luminaire), mutex_(luminaire.Mutex()) {
    SetFittedDrivers(fitted);
    addressed_ = FittedDrivers();
}

// Each handler holds a shared_ptr copy, so the drivers live as long as the luminaire keeps those
// handlers. With progressHandler false, no `p` handler is set and any `p` handler already
// installed stays.
std::shared_ptr<EmulatedDaliDrivers> EmulatedDaliDrivers::Install(EmulatedLuminaire& luminaire,
                                                                  uint8_t fitted, Options options) {
    auto drivers = std::make_shared<EmulatedDaliDrivers>(luminaire, fitted);
    luminaire.SetHandler('a', [drivers](const lnk::Message& r) { return drivers->Read(r); });
    luminaire.SetHandler('D', [drivers](const lnk::Message& r) { return drivers->Start(r); });
    if (options.progressHandler) {
        luminaire.SetHandler('p', [drivers](const lnk::Message& r) { return drivers->Query(r); });
    }
    return drivers;
}

// Cells are written in table order, then the profile pairs, then diagnostics that shift with the
// 1-based driver number, so a later write to the same location wins.
EmulatedDaliDrivers::DriverMemory EmulatedDaliDrivers::DefaultMemory(uint8_t driver) {
    DriverMemory memory{};
    for (const Cell& cell : kFactorySettings) {
        Put(memory, cell.bank, cell.offset, cell.size, cell.value);
    }
    // Constant light output profile: sixteen (percent, thousand hours) pairs.
    for (uint8_t k = 0; k < 16; ++k) {
        Put(memory, 0x6E, static_cast<uint8_t>(0x04 + 2 * k), 1, 80u + k);
        Put(memory, 0x6E, static_cast<uint8_t>(0x05 + 2 * k), 1, 5u * (k + 1u));
    }
    // Diagnostics differ a little from driver to driver; outdoors in winter
    // the later ones sit below zero.
    const auto d = static_cast<uint32_t>(driver);
    // Falls 8 per driver: driver 1 gives 12, driver 2 gives 4, driver 3 gives -4, which is stored
    // as the byte 0xFC. The 0x4D cell is 8 higher, so driver 3 stores 4 there.
    const auto moduleTemperature = static_cast<int8_t>(20 - 8 * static_cast<int>(driver));
    Put(memory, 0x68, 0x46, 2, 142 + d);  // module voltage
    Put(memory, 0x68, 0x48, 2, 700 - d);  // module current
    Put(memory, 0x68, 0x4C, 1, static_cast<uint8_t>(moduleTemperature));
    Put(memory, 0x68, 0x4D, 1, static_cast<uint8_t>(moduleTemperature + 8));
    Put(memory, 0x68, 0x4E, 1, 254);                 // dim level
    Put(memory, 0x68, 0x4F, 2, 120 + d);             // system starts
    // Counters grow with the driver number: driver 2 has system on time 3'600'034 and energy
    // 45'200.
    Put(memory, 0x68, 0x51, 4, 3'600'000 + 17 * d);  // system on time
    Put(memory, 0x68, 0x55, 4, 3'590'000 + 17 * d);  // module on time
    Put(memory, 0x68, 0x5B, 4, 45'000 + 100 * d);    // energy
    return memory;
}

// Accepts banks 0x68..0x71, sizes 1, 2 or 4, and a span ending inside the 0x60-byte bank. Offset
// 0x5E with size 4 ends at 0x62 and is rejected; with size 2 it ends exactly at 0x60 and passes.
bool EmulatedDaliDrivers::Inside(uint8_t bank, uint8_t offset, uint8_t size) {
    return bank >= kFirstBank && bank <= kLastBank && (size == 1 || size == 2 || size == 4) &&
           size_t{offset} + size <= kBankSize;
}

// Stores 700 (0x02BC) with size 2 as 0xBC then 0x02. A location Inside rejects is skipped without
// any error.
void EmulatedDaliDrivers::Put(DriverMemory& memory, uint8_t bank, uint8_t offset, uint8_t size,
                              uint32_t value) {
    if (!Inside(bank, offset, size)) {
        return;
    }
    Bank& bytes = memory[bank - kFirstBank];
    for (uint8_t i = 0; i < size; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint8_t EmulatedDaliDrivers::FittedDrivers() const {
    Lock lock(mutex_);
    return static_cast<uint8_t>(drivers_.size());
}

// Shrinking drops the highest-numbered drivers with their memory. Growing appends fresh default
// memory numbered by position, so a driver removed and added back loses its SetMemory changes.
void EmulatedDaliDrivers::SetFittedDrivers(uint8_t count) {
    Lock lock(mutex_);
    count = std::min(count, kMaxDrivers);
    while (drivers_.size() > count) {
        drivers_.pop_back();
    }
    while (drivers_.size() < count) {
        drivers_.push_back(DefaultMemory(static_cast<uint8_t>(drivers_.size() + 1)));
    }
}

// Driver numbers are 1-based. Driver 0, or a number past the fitted count, is ignored.
void EmulatedDaliDrivers::SetMemory(uint8_t driver, uint8_t bank, uint8_t offset, uint8_t size,
                                    uint32_t value) {
    Lock lock(mutex_);
    if (driver >= 1 && driver <= drivers_.size()) {
        Put(drivers_[driver - 1], bank, offset, size, value);
    }
}

// Returns 0 for an unknown driver or a bad location, which a caller cannot tell from a stored
// zero. Missing-bank marks are not applied here; only Read checks them. Inside has already limited
// size to 1, 2 or 4, so the default case reads 4 bytes.
uint32_t EmulatedDaliDrivers::Memory(uint8_t driver, uint8_t bank, uint8_t offset,
                                     uint8_t size) const {
    Lock lock(mutex_);
    if (driver < 1 || driver > drivers_.size() || !Inside(bank, offset, size)) {
        return 0;
    }
    const Bank& bytes = drivers_[driver - 1][bank - kFirstBank];
    platform::ByteReader r(std::span<const uint8_t>(bytes).subspan(offset, size));
    switch (size) {
        case 1:
            return r.U8();
        case 2:
            return r.U16();
        default:
            return r.U32();
    }
}

// Writes the layout marker and then both status offsets, so the offset the layout points at holds
// `word` and the other holds kUnrelatedWord. Each SetMemory re-enters the recursive lock held
// here.
void EmulatedDaliDrivers::SetStatusWord(uint8_t driver, uint16_t word, bool atOffset6) {
    Lock lock(mutex_);
    SetMemory(driver, kLayoutBank, kLayoutOffset, 4, atOffset6 ? '1' : '2');
    SetMemory(driver, kStatusBank, atOffset6 ? kStatusAt6 : kStatusAt8, 2, word);
    SetMemory(driver, kStatusBank, atOffset6 ? kStatusAt8 : kStatusAt6, 2, kUnrelatedWord);
}

// Keyed by driver number and bank as given. SetFittedDrivers leaves this set untouched.
void EmulatedDaliDrivers::SetBankMissing(uint8_t driver, uint8_t bank, bool missing) {
    Lock lock(mutex_);
    if (missing) {
        missingBanks_.insert({driver, bank});
    } else {
        missingBanks_.erase({driver, bank});
    }
}

// Anything below 1 ms becomes 1, keeping Update's divisor above zero.
void EmulatedDaliDrivers::SetAddressingDurationMs(int64_t ms) {
    Lock lock(mutex_);
    durationMs_ = std::max<int64_t>(ms, 1);
}

// Update runs first, so a run whose time is up is noted as ended, and its callback fired, before
// the answer.
bool EmulatedDaliDrivers::AddressingRunning() {
    Lock lock(mutex_);
    Update();
    return started_ && !ended_;
}

// The bytes are progress (U16), result code (U16) and procedure byte. If no `D` has been handled,
// Update's default gives 1000, 0, 0.
std::vector<uint8_t> EmulatedDaliDrivers::ProgressData() {
    Lock lock(mutex_);
    const Progress p = Update();
    platform::ByteWriter w;
    w.U16(p.progress).U16(p.code).U8(p.procedure);
    return std::move(w).Take();
}

uint8_t EmulatedDaliDrivers::ExpectedDrivers() const {
    Lock lock(mutex_);
    return expected_;
}

uint8_t EmulatedDaliDrivers::AddressedDrivers() {
    Lock lock(mutex_);
    Update();
    return addressed_;
}

void EmulatedDaliDrivers::OnAddressed(std::function<void(uint8_t)> callback) {
    Lock lock(mutex_);
    onAddressed_ = std::move(callback);
}

// Caller must hold the lock. A `D` whose expected count is 0 or above kMaxDrivers ends at once
// with progress 0 and kCodeBadDriverCount, and onAddressed_ is not called.
EmulatedDaliDrivers::Progress EmulatedDaliDrivers::Update() {
    if (!started_) {
        return {};
    }
    if (expected_ < 1 || expected_ > kMaxDrivers) {
        ended_ = true;
        return {0, kCodeBadDriverCount, kAddressingProcedure};
    }
    const int64_t elapsed = platform::Clock::Current().NowMs() - startMs_;
    if (!ended_ && elapsed < durationMs_) {
        // Scaled to 0..999 while running, so 1000 only means finished. With 20000 ms, 5000 ms
        // elapsed gives 5000*999/20000 = 249. A negative elapsed time counts as 0.
        const auto progress =
            static_cast<uint16_t>(std::max<int64_t>(elapsed, 0) * 999 / durationMs_);
        return {progress, 0, kAddressingProcedure};
    }
    // Settled once, at the first Update past the deadline, against the drivers fitted at that
    // moment. Expected 3 with 3 fitted succeeds, records 3 as addressed and calls onAddressed_;
    // expected 4 with 3 fitted gives kCodeFewerDriversFound. Later calls repeat endCode_.
    if (!ended_) {
        ended_ = true;
        const auto fitted = static_cast<uint8_t>(drivers_.size());
        if (expected_ == fitted) {
            endCode_ = 0;
            addressed_ = fitted;
            if (onAddressed_) {
                onAddressed_(fitted);
            }
        } else {
            endCode_ = expected_ > fitted ? kCodeFewerDriversFound : kCodeMoreDriversFound;
        }
    }
    return {kFinished, endCode_, kAddressingProcedure};
}

// The request bytes are driver, read code, bank, offset, size. Checks run in order: short request,
// wrong read code, unknown driver, then bad or missing location. Answer flags stay 0 on failure;
// the data echoes the driver byte as sent, then the code, then a 4-byte value that is 0 unless the
// read succeeded.
EmulatedDaliDrivers::Reply EmulatedDaliDrivers::Read(const lnk::Message& request) {
    Lock lock(mutex_);
    if (!luminaire_.LoggedIn()) {
        return Reply{lnk::kFlagNotLoggedIn, {}};
    }
    platform::ByteReader r(request.Data());
    const uint8_t driver = r.U8();
    const uint8_t readCode = r.U8();
    const uint8_t bank = r.U8();
    const uint8_t offset = r.U8();
    const uint8_t size = r.U8();
    uint16_t code = 0;
    uint32_t value = 0;
    // The broadcast address reaches every driver; the first one answers.
    const uint8_t target = driver == kBroadcast ? uint8_t{1} : driver;
    if (!r.Ok()) {
        code = kCodeBadRequest;
    } else if (readCode != kMemoryReadCode) {
        code = kCodeBadReadCode;
    } else if (target < 1 || target > drivers_.size()) {
        code = kCodeNoSuchDriver;
    } else if (!Inside(bank, offset, size) || missingBanks_.contains({target, bank})) {
        code = kCodeBadLocation;
    } else {
        value = Memory(target, bank, offset, size);
    }
    platform::ByteWriter w;
    w.U8(driver).U16(code).U32(value);
    return Reply{0, std::move(w).Take()};
}

// Restarts even while a run is going, resetting the end state and the start time. A request
// without a byte stores expected 0, which Update reports as kCodeBadDriverCount.
EmulatedDaliDrivers::Reply EmulatedDaliDrivers::Start(const lnk::Message& request) {
    Lock lock(mutex_);
    if (!luminaire_.LoggedIn()) {
        return Reply{lnk::kFlagNotLoggedIn, {}};
    }
    platform::ByteReader r(request.Data());
    const uint8_t expected = r.U8();
    started_ = true;
    ended_ = false;
    startMs_ = platform::Clock::Current().NowMs();
    expected_ = r.Ok() ? expected : 0;
    endCode_ = 0;
    return Reply{0, {}};
}

// The request data is ignored; only the login check guards the progress bytes.
EmulatedDaliDrivers::Reply EmulatedDaliDrivers::Query(const lnk::Message&) {
    Lock lock(mutex_);
    if (!luminaire_.LoggedIn()) {
        return Reply{lnk::kFlagNotLoggedIn, {}};
    }
    return Reply{0, ProgressData()};
}

}  // namespace sim
