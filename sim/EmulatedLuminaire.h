#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/Message.h"
#include "sim/LinkFaults.h"

namespace sim {

// One emulated luminaire as the program meets it over the air: its radio
// identity (address, name, class of device, PIN, connect delay) and the
// firmware behind the link, which answers each request message through a
// table of command handlers. Handlers run on the air's thread under the
// luminaire's lock; tests configure it from their own thread.
//
//   auto& lum = air->AddLuminaire("00:11:22:33:44:01", "Lamp 1");
//   lum.SetIdentity({"Z4EV", 2, 5, 1});
//   lum.SetHandler('e', [&](const lnk::Message&) { return Reply{0, statusBytes}; });
class EmulatedLuminaire {
public:
    struct Reply {
        uint8_t flags = 0;
        std::vector<uint8_t> data;
        bool silent = false;  // no answer at all
        static Reply Silent() { return Reply{0, {}, true}; }
    };
    using Handler = std::function<Reply(const lnk::Message& request)>;

    struct Identity {
        std::string kind = "Z4EV";
        uint8_t major = 2;
        uint8_t minor = 5;
        uint8_t patch = 1;
        bool bootloaderFlag = false;  // answer flag 0x80 on 'v'
    };

    static constexpr uint32_t kDefaultClass = 0x0800E8;
    static constexpr const char* kDefaultPin = "7319";

    EmulatedLuminaire(std::string address, std::string name);

    // Radio side.
    const std::string& Address() const { return address_; }
    std::string Name() const;
    void SetName(const std::string& name);
    uint32_t ClassOfDevice() const;
    void SetClassOfDevice(uint32_t cod);
    // Empty: no PIN needed.
    std::string Pin() const;
    void SetPin(const std::string& pin);
    // Non-zero: pairing asks to confirm this passkey (an authentication
    // request) instead of asking for the PIN; it succeeds only when the
    // program accepts and hands the same passkey back.
    uint32_t Passkey() const;
    void SetPasskey(uint32_t passkey);
    int ConnectDelayMs() const;
    void SetConnectDelayMs(int ms);
    LinkFaults Faults() const;
    // Setting faults starts a new run of them: the links reseed their
    // generators and count answers afresh.
    void SetFaults(const LinkFaults& faults);
    uint64_t FaultsVersion() const;
    // For the link, once per answer it is about to send: how long a flood
    // replaces it (LinkFaults::floodMs), or 0 to send it.
    int TakeFloodMs();

    // Firmware side.
    Identity GetIdentity() const;
    void SetIdentity(const Identity& identity);
    void SetHandler(uint8_t command, Handler handler);
    // The handler installed for `command`, or an empty one; for wrapping it.
    Handler GetHandler(uint8_t command) const;
    // Which program answers, asked before the handler table: a command the
    // running program doesn't know is refused with `flags` and 0x04; one it
    // knows goes to its handler and the answer carries `flags` as well. The
    // bootloader uses it to answer everything with 0x80.
    struct Gate {
        bool known = true;
        uint8_t flags = 0;
    };
    using ProgramGate = std::function<Gate(uint8_t command)>;
    void SetProgramGate(ProgramGate gate);
    // Every request answers busy while on; BusyFor answers the next n busy.
    void SetBusy(bool on);
    void BusyFor(int count);
    // A request for `command` goes unanswered.
    void SetSilent(uint8_t command, bool silent);
    // The next `count` answers to `command` are lost on the way back (the
    // request is still carried out), as when the air eats them.
    void DropNextAnswers(uint8_t command, int count);
    // Starts background work for `command`: 'A' polls for it answer busy
    // until durationMs of the emulator's clock have passed, then `done`.
    void StartBackground(uint8_t command, int64_t durationMs, Reply done);

    // The answer to one request, or none. Runs on the air's thread.
    std::optional<lnk::Message> Handle(const lnk::Message& request);

    // Every request message received, in order.
    std::vector<lnk::Message> Requests() const;
    void ClearRequests();
    int ConnectCount() const;
    void CountConnect();

    // Login state of the firmware (0 = not logged in, 1 or 2 = the level).
    // Handlers of commands that need a login answer flag 0x20 while it is 0.
    uint8_t LoginLevel() const;
    void SetLoginLevel(uint8_t level);
    bool LoggedIn() const { return LoginLevel() != 0; }

    // The luminaire's lock, for handlers added by later modules that keep
    // their own state beside this object.
    std::recursive_mutex& Mutex() const { return mutex_; }

private:
    std::optional<lnk::Message> Answer(const lnk::Message& request);
    Reply Identify() const;
    Reply Poll(const lnk::Message& request);

    struct Background {
        int64_t doneAtMs;
        Reply done;
    };

    mutable std::recursive_mutex mutex_;
    const std::string address_;
    std::string name_;
    uint32_t classOfDevice_ = kDefaultClass;
    std::string pin_ = kDefaultPin;
    uint32_t passkey_ = 0;
    int connectDelayMs_ = 0;
    LinkFaults faults_;
    uint64_t faultsVersion_ = 0;
    int answersSinceFaults_ = 0;
    std::map<uint8_t, int> dropNext_;
    Identity identity_;
    std::map<uint8_t, Handler> handlers_;
    ProgramGate gate_;
    std::map<uint8_t, Background> background_;
    std::map<uint8_t, bool> silent_;
    bool busy_ = false;
    int busyCount_ = 0;
    std::vector<lnk::Message> requests_;
    int connects_ = 0;
    uint8_t loginLevel_ = 0;
};

}  // namespace sim
