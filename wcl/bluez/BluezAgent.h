#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "wcl/Backend.h"
#include "wcl/bluez/BusThread.h"

namespace wcl::bluez {

class PendingCall;

// Our org.bluez.Agent1: BlueZ asks it for the PIN or a passkey decision when
// a connection needs pairing. Each request goes to the PairingSink; the
// answer goes back to BlueZ whenever the sink replies, and a request the
// sink drops unanswered is rejected, so BlueZ never waits for nothing.
//
// It answers only what this program asked for: calls from the owner of
// org.bluez (any other client on the bus could otherwise ask it for the
// PIN), about a device this program is connecting to at that moment.
// Everything else - another device, a nearby phone pairing with the laptop,
// a service wanting in - is rejected.
//
// BlueZ asks only its default agent when the kernel raises pairing on a
// connect, so the agent is registered and made the default only while a
// connect is under way and the authenticator is open. When the last such
// connect ends it unregisters, and BlueZ gives the default back to the agent
// that had it before (the desktop's). A restarted BlueZ knows no agents:
// Restarted() registers again when one is wanted.
//
// Every member runs on the bus thread.
class BluezAgent {
public:
    static constexpr const char* kPath = "/org/tarvek/agent";
    static constexpr const char* kCapability = "KeyboardDisplay";

    explicit BluezAgent(std::weak_ptr<BusThread> bus) : bus_(std::move(bus)) {}
    ~BluezAgent();
    BluezAgent(const BluezAgent&) = delete;
    BluezAgent& operator=(const BluezAgent&) = delete;

    // The authenticator opened (a sink) or closed (null).
    void SetSink(sd_bus* bus, std::shared_ptr<PairingSink> sink);
    // A connect to `address` starts / ends.
    void Expect(sd_bus* bus, const std::string& address);
    void Unexpect(sd_bus* bus, const std::string& address);
    // org.bluez has a new owner: a registration with the old one is gone.
    void Restarted(sd_bus* bus);
    // Unregisters and leaves the bus.
    void Shutdown(sd_bus* bus);

    bool Registered() const { return registered_; }

private:
    static const sd_bus_vtable kVtable[];
    static int OnRequestPinCode(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnRequestPasskey(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnRequestConfirmation(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnNotice(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnRelease(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnCancel(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnAuthorization(sd_bus_message* m, void* self, sd_bus_error* error);
    // Registers or unregisters as wanted now.
    void Sync(sd_bus* bus);
    // The request may be answered: from BlueZ, about an expected device.
    bool Answers(sd_bus_message* m, const char* devicePath) const;
    std::shared_ptr<PendingCall> Pending(sd_bus_message* m);

    std::weak_ptr<BusThread> bus_;
    sd_bus_slot* slot_ = nullptr;
    bool registered_ = false;
    std::shared_ptr<PairingSink> sink_;
    std::multiset<std::string> expected_;
    std::vector<std::weak_ptr<PendingCall>> pending_;
};

}  // namespace wcl::bluez
