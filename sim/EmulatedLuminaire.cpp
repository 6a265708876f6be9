/*
 * Emulates the firmware side of one luminaire. Handle records each request, then applies the
 * test-set conditions in turn: silence, busy answers, the program gate, the handler table, and
 * finally any drop count. The constructor installs the 'v' identity and 'A' background-poll
 * handlers, and SetHandler can replace either. Every public method takes the same recursive lock,
 * and handlers run while Handle holds it, so they may call back into this object.
 */
#include "sim/EmulatedLuminaire.h"

#include "platform/Clock.h"

namespace sim {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
// Answer flag for a command the gate refuses or no handler covers. Poll answers the same 0x04 when
// it has nothing to report.
constexpr uint8_t kRefused = 0x04;
}

EmulatedLuminaire::EmulatedLuminaire(std::string address, std::string name)
    : address_(std::move(address)), name_(std::move(name)) {
    handlers_['v'] = [this](const lnk::Message&) { return Identify(); };
    handlers_['A'] = [this](const lnk::Message& request) { return Poll(request); };
}

std::string EmulatedLuminaire::Name() const {
    Lock lock(mutex_);
    return name_;
}

void EmulatedLuminaire::SetName(const std::string& name) {
    Lock lock(mutex_);
    name_ = name;
}

uint32_t EmulatedLuminaire::ClassOfDevice() const {
    Lock lock(mutex_);
    return classOfDevice_;
}

void EmulatedLuminaire::SetClassOfDevice(uint32_t cod) {
    Lock lock(mutex_);
    classOfDevice_ = cod;
}

std::string EmulatedLuminaire::Pin() const {
    Lock lock(mutex_);
    return pin_;
}

void EmulatedLuminaire::SetPin(const std::string& pin) {
    Lock lock(mutex_);
    pin_ = pin;
}

uint32_t EmulatedLuminaire::Passkey() const {
    Lock lock(mutex_);
    return passkey_;
}

void EmulatedLuminaire::SetPasskey(uint32_t passkey) {
    Lock lock(mutex_);
    passkey_ = passkey;
}

int EmulatedLuminaire::ConnectDelayMs() const {
    Lock lock(mutex_);
    return connectDelayMs_;
}

void EmulatedLuminaire::SetConnectDelayMs(int ms) {
    Lock lock(mutex_);
    connectDelayMs_ = ms;
}

LinkFaults EmulatedLuminaire::Faults() const {
    Lock lock(mutex_);
    return faults_;
}

// Bumps the version and restarts the answer count, so TakeFloodMs counts from the first answer
// after the change.
void EmulatedLuminaire::SetFaults(const LinkFaults& faults) {
    Lock lock(mutex_);
    faults_ = faults;
    ++faultsVersion_;
    answersSinceFaults_ = 0;
}

uint64_t EmulatedLuminaire::FaultsVersion() const {
    Lock lock(mutex_);
    return faultsVersion_;
}

// Every call is counted, flood or not. With floodAfter 3, calls numbered 0, 1 and 2 return 0, and
// the fourth call onward returns floodMs. A floodMs of 0 or less never floods.
int EmulatedLuminaire::TakeFloodMs() {
    Lock lock(mutex_);
    const int number = answersSinceFaults_++;
    return faults_.floodMs > 0 && number >= faults_.floodAfter ? faults_.floodMs : 0;
}

EmulatedLuminaire::Identity EmulatedLuminaire::GetIdentity() const {
    Lock lock(mutex_);
    return identity_;
}

void EmulatedLuminaire::SetIdentity(const Identity& identity) {
    Lock lock(mutex_);
    identity_ = identity;
}

void EmulatedLuminaire::SetHandler(uint8_t command, Handler handler) {
    Lock lock(mutex_);
    handlers_[command] = std::move(handler);
}

// Returns a copy, so a wrapper built around it and set back does not call itself.
EmulatedLuminaire::Handler EmulatedLuminaire::GetHandler(uint8_t command) const {
    Lock lock(mutex_);
    const auto it = handlers_.find(command);
    return it == handlers_.end() ? Handler() : it->second;
}

void EmulatedLuminaire::SetProgramGate(ProgramGate gate) {
    Lock lock(mutex_);
    gate_ = std::move(gate);
}

void EmulatedLuminaire::SetBusy(bool on) {
    Lock lock(mutex_);
    busy_ = on;
}

// Sets rather than adds, so BusyFor(2) after BusyFor(5) leaves two busy answers.
void EmulatedLuminaire::BusyFor(int count) {
    Lock lock(mutex_);
    busyCount_ = count;
}

void EmulatedLuminaire::SetSilent(uint8_t command, bool silent) {
    Lock lock(mutex_);
    silent_[command] = silent;
}

void EmulatedLuminaire::DropNextAnswers(uint8_t command, int count) {
    Lock lock(mutex_);
    dropNext_[command] = count;
}

// Replaces any earlier work for the same command. The deadline is absolute on the emulator's
// clock.
void EmulatedLuminaire::StartBackground(uint8_t command, int64_t durationMs, Reply done) {
    Lock lock(mutex_);
    background_[command] = {platform::Clock::Current().NowMs() + durationMs, std::move(done)};
}

// Every request is recorded, even one left unanswered. The handler still runs before an answer is
// dropped. Only an answer that exists uses up a drop, so silent commands and Silent() replies
// leave the count intact.
std::optional<lnk::Message> EmulatedLuminaire::Handle(const lnk::Message& request) {
    Lock lock(mutex_);
    requests_.push_back(request);
    const uint8_t command = request.Command();
    if (silent_[command]) {
        return std::nullopt;
    }
    auto answer = Answer(request);
    if (answer && dropNext_[command] > 0) {
        --dropNext_[command];
        return std::nullopt;
    }
    return answer;
}

// Caller must hold the lock. Busy wins over everything else, and it uses up a BusyFor count even
// while SetBusy is on. Without a gate every command counts as known with no extra flags. The
// gate's flags appear on refusals and are ORed into handled answers.
std::optional<lnk::Message> EmulatedLuminaire::Answer(const lnk::Message& request) {
    const uint8_t command = request.Command();
    if (busy_ || busyCount_ > 0) {
        if (busyCount_ > 0) {
            --busyCount_;
        }
        return lnk::Message::Answer(command, lnk::kFlagBusy);
    }
    const Gate gate = gate_ ? gate_(command) : Gate{};
    const auto it = handlers_.find(command);
    if (!gate.known || it == handlers_.end()) {
        return lnk::Message::Answer(command, static_cast<uint8_t>(gate.flags | kRefused));
    }
    const Reply reply = it->second(request);
    if (reply.silent) {
        return std::nullopt;
    }
    return lnk::Message::Answer(command, static_cast<uint8_t>(reply.flags | gate.flags),
                                reply.data);
}

// Seven data bytes: the kind padded with zeros or cut to four characters, then major, minor,
// patch. The defaults give 'Z','4','E','V',2,5,1.
EmulatedLuminaire::Reply EmulatedLuminaire::Identify() const {
    Reply reply;
    reply.flags = identity_.bootloaderFlag ? lnk::kFlagBootloader : 0;
    for (size_t i = 0; i < 4; ++i) {
        reply.data.push_back(i < identity_.kind.size() ? static_cast<uint8_t>(identity_.kind[i])
                                                       : 0);
    }
    reply.data.push_back(identity_.major);
    reply.data.push_back(identity_.minor);
    reply.data.push_back(identity_.patch);
    return reply;
}

// The first data byte names the command polled for. Past the deadline, the stored reply is handed
// out once and the entry erased, so the next poll answers 0x04.
EmulatedLuminaire::Reply EmulatedLuminaire::Poll(const lnk::Message& request) {
    const auto data = request.Data();
    if (data.empty()) {
        return Reply{0x04, {}};
    }
    const auto it = background_.find(data[0]);
    if (it == background_.end()) {
        return Reply{0x04, {}};  // nothing runs for that command
    }
    if (platform::Clock::Current().NowMs() < it->second.doneAtMs) {
        return Reply{lnk::kFlagBusy, {}};
    }
    Reply done = std::move(it->second.done);
    background_.erase(it);
    return done;
}

std::vector<lnk::Message> EmulatedLuminaire::Requests() const {
    Lock lock(mutex_);
    return requests_;
}

void EmulatedLuminaire::ClearRequests() {
    Lock lock(mutex_);
    requests_.clear();
}

uint8_t EmulatedLuminaire::LoginLevel() const {
    Lock lock(mutex_);
    return loginLevel_;
}

void EmulatedLuminaire::SetLoginLevel(uint8_t level) {
    Lock lock(mutex_);
    loginLevel_ = level;
}

int EmulatedLuminaire::ConnectCount() const {
    Lock lock(mutex_);
    return connects_;
}

void EmulatedLuminaire::CountConnect() {
    Lock lock(mutex_);
    ++connects_;
}

}  // namespace sim
