#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

#include "wcl/Backend.h"
#include "wcl/bluez/BusThread.h"

namespace wcl::bluez {

// Our org.bluez.Agent1: BlueZ asks it for the PIN or a passkey decision when
// a connection needs pairing. Each request goes to the PairingSink; the
// answer goes back to BlueZ whenever the sink replies, and a request the
// sink drops unanswered is rejected, so BlueZ never waits for nothing.
// Only calls from the owner of org.bluez are answered: any other client on
// the bus could otherwise ask it for the PIN.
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

    // Exports the agent and makes it BlueZ's default; negative errno, with
    // BlueZ's error in `error`, on failure.
    int Register(sd_bus* bus, std::shared_ptr<PairingSink> sink, sd_bus_error* error);
    void Unregister(sd_bus* bus);

private:
    static const sd_bus_vtable kVtable[];
    static int OnRequestPinCode(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnRequestPasskey(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnRequestConfirmation(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnNotice(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnAuthorization(sd_bus_message* m, void* self, sd_bus_error* error);
    bool FromBluez(sd_bus_message* m) const;

    std::weak_ptr<BusThread> bus_;
    sd_bus_slot* slot_ = nullptr;
    bool registered_ = false;
    std::shared_ptr<PairingSink> sink_;
};

}  // namespace wcl::bluez
