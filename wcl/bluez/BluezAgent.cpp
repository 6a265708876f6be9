/*
 * Implements the pairing agent that BlueZ calls over D-Bus. Each request is first screened by
 * Answers (sink present, device expected, caller is the current owner of org.bluez); an accepted
 * one becomes a PendingCall, held weakly in pending_ and strongly by the callback handed to the
 * PairingSink. The sink may answer from any thread; PendingCall posts the reply to the bus thread,
 * and one dropped unanswered rejects itself on destruction. Sync registers or unregisters the
 * agent from whether a sink and an expected device exist, and rejects all open calls when the
 * agent is no longer wanted.
 */
#include "wcl/bluez/BluezAgent.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <functional>

#include "wcl/bluez/BluezObjects.h"

namespace wcl::bluez {

namespace {

constexpr const char* kAgentInterface = "org.bluez.Agent1";
constexpr const char* kAgentManager = "org.bluez.AgentManager1";
constexpr const char* kRejected = "org.bluez.Error.Rejected";
constexpr const char* kCanceled = "org.bluez.Error.Canceled";

// Sets the error and returns its negative code, so sd-bus sends the error reply at once.
int Reject(sd_bus_error* error) {
    return sd_bus_error_set(error, kRejected, "No pairing is expected");
}

// The call comes from the owner of org.bluez, not from another client.
bool FromBluez(sd_bus_message* m) {
    const char* sender = sd_bus_message_get_sender(m);
    const char* owner = nullptr;
    sd_bus_message* reply = nullptr;
    // Asks the bus daemon which unique name owns org.bluez now and compares it with the sender, so
    // after a BlueZ restart the check follows the new owner; any failure along the way yields
    // false.
    const int r = sd_bus_call_method(sd_bus_message_get_bus(m), "org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetNameOwner", nullptr, &reply, "s", kBluezService);
    const bool ok = r >= 0 && sd_bus_message_read_basic(reply, 's', &owner) > 0 &&
                    sender != nullptr && std::strcmp(sender, owner) == 0;
    sd_bus_message_unref(reply);
    return ok;
}

// Addresses are compared in upper case, so "aa:bb:..." and "AA:BB:..." match.
std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// A method call of BlueZ's that is answered later, from any thread. The
// answer is sent on the bus thread; a call dropped unanswered is rejected.
class PendingCall {
public:
    using Reply = std::function<int(sd_bus_message*)>;

    // Takes a reference on the message so it outlives the handler's return; the bus is held weakly
    // so an open call does not keep the bus thread alive.
    PendingCall(sd_bus_message* call, std::weak_ptr<BusThread> bus)
        : call_(sd_bus_message_ref(call)), bus_(std::move(bus)) {}
    ~PendingCall() { Finish(Rejection()); }
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;

    static Reply Rejection(const char* name = kRejected) {
        return [name](sd_bus_message* m) {
            return sd_bus_reply_method_errorf(m, name, "Pairing refused");
        };
    }
    static Reply Cancellation() { return Rejection(kCanceled); }
    bool Done() const { return call_.load() == nullptr; }

    // The first answer counts; later ones and the rejection on destruction are dropped.
    void Finish(Reply reply) {
        // The exchange lets exactly one of several racing Finish calls get the message.
        sd_bus_message* call = call_.exchange(nullptr);
        if (call == nullptr) {
            return;
        }
        if (const auto bus = bus_.lock()) {
            // The message reference taken in the constructor is released only after the reply is
            // sent on the bus thread.
            bus->Post([call, reply = std::move(reply)](sd_bus*) {
                (void)reply(call);
                sd_bus_message_unref(call);
            });
        } else {
            sd_bus_message_unref(call);  // the bus thread has ended; nobody else uses it
        }
    }

private:
    std::atomic<sd_bus_message*> call_;
    std::weak_ptr<BusThread> bus_;
};

// BlueZ runs without CAP_SYS_ADMIN, so the methods must be open to
// unprivileged callers; FromBluez() checks who calls instead.
const sd_bus_vtable BluezAgent::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Release", "", "", &BluezAgent::OnRelease, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RequestPinCode", "o", "s", &BluezAgent::OnRequestPinCode,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("DisplayPinCode", "os", "", &BluezAgent::OnNotice, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RequestPasskey", "o", "u", &BluezAgent::OnRequestPasskey,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("DisplayPasskey", "ouq", "", &BluezAgent::OnNotice, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RequestConfirmation", "ou", "", &BluezAgent::OnRequestConfirmation,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RequestAuthorization", "o", "", &BluezAgent::OnAuthorization,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AuthorizeService", "os", "", &BluezAgent::OnAuthorization,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Cancel", "", "", &BluezAgent::OnCancel, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Dropping the slot also removes the exported object from the bus.
BluezAgent::~BluezAgent() {
    sd_bus_slot_unref(slot_);
}

void BluezAgent::SetSink(sd_bus* bus, std::shared_ptr<PairingSink> sink) {
    sink_ = std::move(sink);
    Sync(bus);
}

void BluezAgent::Expect(sd_bus* bus, const std::string& address) {
    // A multiset, so two connects to one address need two Unexpect calls before it stops being
    // expected.
    expected_.insert(Upper(address));
    Sync(bus);
}

void BluezAgent::Unexpect(sd_bus* bus, const std::string& address) {
    // Erasing by iterator removes one occurrence; erasing by key would remove them all.
    if (const auto it = expected_.find(Upper(address)); it != expected_.end()) {
        expected_.erase(it);
    }
    Sync(bus);
}

void BluezAgent::Restarted(sd_bus* bus) {
    // The slot is kept since our object is still exported; only the registration with BlueZ has to
    // be redone.
    registered_ = false;
    Sync(bus);
}

void BluezAgent::Shutdown(sd_bus* bus) {
    sink_.reset();
    expected_.clear();
    // With sink and expected set cleared, Sync unregisters and rejects every open call before the
    // object leaves the bus.
    Sync(bus);
    slot_ = sd_bus_slot_unref(slot_);
}

void BluezAgent::Sync(sd_bus* bus) {
    // Example: a sink with one expected address registers; Unexpect of that address then
    // unregisters and rejects what is still open.
    const bool wanted = sink_ && !expected_.empty();
    if (wanted && !registered_) {
        // The vtable is added once and the slot reused; if adding fails, registered_ stays false
        // and the next Sync tries again.
        if (slot_ == nullptr &&
            sd_bus_add_object_vtable(bus, &slot_, kPath, kAgentInterface, kVtable, this) < 0) {
            return;  // then no pairing can be answered; the connect goes on without
        }
        sd_bus_error error = SD_BUS_ERROR_NULL;
        int r = sd_bus_call_method(bus, kBluezService, "/org/bluez", kAgentManager, "RegisterAgent",
                                   &error, nullptr, "os", kPath, kCapability);
        if (r < 0 && sd_bus_error_has_name(&error, "org.bluez.Error.AlreadyExists")) {
            r = 0;  // ours from before a Release that BlueZ did not follow through
        }
        sd_bus_error_free(&error);
        // Only RegisterAgent decides registered_; a failed RequestDefaultAgent still leaves the
        // agent registered.
        registered_ = r >= 0;
        if (registered_) {
            r = sd_bus_call_method(bus, kBluezService, "/org/bluez", kAgentManager,
                                   "RequestDefaultAgent", &error, nullptr, "o", kPath);
        }
        sd_bus_error_free(&error);
    } else if (!wanted && registered_) {
        // BlueZ hands the default back to the agent that had it before.
        registered_ = false;
        (void)sd_bus_call_method(bus, kBluezService, "/org/bluez", kAgentManager, "UnregisterAgent",
                                 nullptr, nullptr, "o", kPath);
    }
    // BlueZ must not be left waiting on calls nobody will answer once the agent is unwanted.
    if (!wanted) {
        for (const auto& weak : pending_) {
            if (const auto call = weak.lock()) {
                call->Finish(PendingCall::Rejection());
            }
        }
        pending_.clear();
    }
}

bool BluezAgent::Answers(sd_bus_message* m, const char* devicePath) const {
    // The cheap checks come first; the D-Bus round trip of FromBluez runs only when they pass.
    return sink_ && expected_.contains(Upper(AddressOfDevicePath(devicePath))) && FromBluez(m);
}

std::shared_ptr<PendingCall> BluezAgent::Pending(sd_bus_message* m) {
    auto call = std::make_shared<PendingCall>(m, bus_);
    // Drops entries whose call was destroyed or answered, so the list does not grow with each
    // request.
    std::erase_if(pending_, [](const auto& weak) {
        const auto c = weak.lock();
        return !c || c->Done();
    });
    pending_.push_back(call);
    return call;
}

int BluezAgent::OnRequestPinCode(sd_bus_message* m, void* self, sd_bus_error* error) {
    auto* agent = static_cast<BluezAgent*>(self);
    const char* device = nullptr;
    const int r = sd_bus_message_read_basic(m, 'o', &device);
    if (r < 0) {
        return r;
    }
    if (!agent->Answers(m, device)) {
        return Reject(error);
    }
    auto call = agent->Pending(m);
    agent->sink_->OnPinRequest(AddressOfDevicePath(device), [call](std::string pin) {
        if (pin.empty()) {
            call->Finish(PendingCall::Rejection());
            return;
        }
        call->Finish(
            [pin](sd_bus_message* m) { return sd_bus_reply_method_return(m, "s", pin.c_str()); });
    });
    // Returning 1 with no reply leaves the call open; the reply comes later through call, and an
    // empty PIN rejects.
    return 1;
}

int BluezAgent::OnRequestPasskey(sd_bus_message* m, void* self, sd_bus_error* error) {
    auto* agent = static_cast<BluezAgent*>(self);
    const char* device = nullptr;
    const int r = sd_bus_message_read_basic(m, 'o', &device);
    if (r < 0) {
        return r;
    }
    if (!agent->Answers(m, device)) {
        return Reject(error);
    }
    auto call = agent->Pending(m);
    agent->sink_->OnAuthenticationRequest(
        AddressOfDevicePath(device), 0, [call](bool accept, uint32_t passkey) {
            if (!accept) {
                call->Finish(PendingCall::Rejection());
                return;
            }
            call->Finish([passkey](sd_bus_message* m) {
                return sd_bus_reply_method_return(m, "u", passkey);
            });
        });
    return 1;
}

int BluezAgent::OnRequestConfirmation(sd_bus_message* m, void* self, sd_bus_error* error) {
    auto* agent = static_cast<BluezAgent*>(self);
    const char* device = nullptr;
    uint32_t passkey = 0;
    const int r = sd_bus_message_read(m, "ou", &device, &passkey);
    if (r < 0) {
        return r;
    }
    if (!agent->Answers(m, device)) {
        return Reject(error);
    }
    auto call = agent->Pending(m);
    agent->sink_->OnAuthenticationRequest(
        AddressOfDevicePath(device), passkey, [call](bool accept, uint32_t) {
            if (!accept) {
                call->Finish(PendingCall::Rejection());
                return;
            }
            call->Finish([](sd_bus_message* m) { return sd_bus_reply_method_return(m, ""); });
        });
    return 1;
}

int BluezAgent::OnNotice(sd_bus_message* m, void*, sd_bus_error*) {
    // Display requests are only acknowledged; the sink never sees them.
    return sd_bus_reply_method_return(m, "");
}

int BluezAgent::OnRelease(sd_bus_message* m, void* self, sd_bus_error*) {
    // BlueZ dropped the agent (it is stopping): the next registration has to
    // be a new one, with BlueZ's next owner or for the next connect.
    if (FromBluez(m)) {
        // A Release from any other caller is acknowledged but changes nothing.
        static_cast<BluezAgent*>(self)->registered_ = false;
    }
    return sd_bus_reply_method_return(m, "");
}

int BluezAgent::OnCancel(sd_bus_message* m, void* self, sd_bus_error*) {
    // BlueZ gave up on the request it made (time-out, pairing cancelled):
    // whatever is still unanswered ends now.
    auto* agent = static_cast<BluezAgent*>(self);
    // A Cancel from another caller gets a success reply and leaves the open calls alone.
    if (!FromBluez(m)) {
        return sd_bus_reply_method_return(m, "");
    }
    for (const auto& weak : agent->pending_) {
        if (const auto call = weak.lock()) {
            // Open calls end with the Canceled error rather than Rejected.
            call->Finish(PendingCall::Cancellation());
        }
    }
    agent->pending_.clear();
    return sd_bus_reply_method_return(m, "");
}

int BluezAgent::OnAuthorization(sd_bus_message*, void*, sd_bus_error* error) {
    // The tool only connects out; nothing may connect in through it.
    return Reject(error);
}

}  // namespace wcl::bluez
