#include "wcl/bluez/BluezAgent.h"

#include <atomic>
#include <cstring>
#include <functional>

#include "wcl/bluez/BluezObjects.h"

namespace wcl::bluez {

namespace {

constexpr const char* kAgentInterface = "org.bluez.Agent1";
constexpr const char* kAgentManager = "org.bluez.AgentManager1";
constexpr const char* kRejected = "org.bluez.Error.Rejected";

// A method call of BlueZ's that is answered later, from any thread. The
// answer is sent on the bus thread; a call dropped unanswered is rejected.
class PendingCall {
public:
    using Reply = std::function<int(sd_bus_message*)>;

    PendingCall(sd_bus_message* call, std::weak_ptr<BusThread> bus)
        : call_(sd_bus_message_ref(call)), bus_(std::move(bus)) {}
    ~PendingCall() { Finish(Rejection()); }
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;

    static Reply Rejection() {
        return [](sd_bus_message* m) {
            return sd_bus_reply_method_errorf(m, kRejected, "Pairing refused");
        };
    }

    // The first answer counts; later ones and the rejection on destruction are dropped.
    void Finish(Reply reply) {
        sd_bus_message* call = call_.exchange(nullptr);
        if (call == nullptr) {
            return;
        }
        if (const auto bus = bus_.lock()) {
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

int Reject(sd_bus_error* error) {
    return sd_bus_error_set(error, kRejected, "No pairing is expected");
}

}  // namespace

// BlueZ runs without CAP_SYS_ADMIN, so the methods must be open to
// unprivileged callers; FromBluez() checks who calls instead.
const sd_bus_vtable BluezAgent::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Release", "", "", &BluezAgent::OnNotice, SD_BUS_VTABLE_UNPRIVILEGED),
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
    SD_BUS_METHOD("Cancel", "", "", &BluezAgent::OnNotice, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

BluezAgent::~BluezAgent() {
    sd_bus_slot_unref(slot_);
}

int BluezAgent::Register(sd_bus* bus, std::shared_ptr<PairingSink> sink, sd_bus_error* error) {
    if (slot_ == nullptr) {
        const int r = sd_bus_add_object_vtable(bus, &slot_, kPath, kAgentInterface, kVtable, this);
        if (r < 0) {
            return r;
        }
    }
    sink_ = std::move(sink);
    if (!registered_) {
        const int r = sd_bus_call_method(bus, kBluezService, "/org/bluez", kAgentManager,
                                         "RegisterAgent", error, nullptr, "os", kPath, kCapability);
        if (r < 0 && !sd_bus_error_has_name(error, "org.bluez.Error.AlreadyExists")) {
            return r;
        }
        sd_bus_error_free(error);
        registered_ = true;
    }
    return sd_bus_call_method(bus, kBluezService, "/org/bluez", kAgentManager,
                              "RequestDefaultAgent", error, nullptr, "o", kPath);
}

void BluezAgent::Unregister(sd_bus* bus) {
    sink_.reset();
    if (registered_) {
        registered_ = false;
        (void)sd_bus_call_method(bus, kBluezService, "/org/bluez", kAgentManager, "UnregisterAgent",
                                 nullptr, nullptr, "o", kPath);
    }
    slot_ = sd_bus_slot_unref(slot_);
}

bool BluezAgent::FromBluez(sd_bus_message* m) const {
    const char* sender = sd_bus_message_get_sender(m);
    const char* owner = nullptr;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(sd_bus_message_get_bus(m), "org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetNameOwner", nullptr, &reply, "s", kBluezService);
    const bool ok = r >= 0 && sd_bus_message_read_basic(reply, 's', &owner) > 0 &&
                    sender != nullptr && std::strcmp(sender, owner) == 0;
    sd_bus_message_unref(reply);
    return ok;
}

int BluezAgent::OnRequestPinCode(sd_bus_message* m, void* self, sd_bus_error* error) {
    auto* agent = static_cast<BluezAgent*>(self);
    const char* device = nullptr;
    const int r = sd_bus_message_read_basic(m, 'o', &device);
    if (r < 0) {
        return r;
    }
    if (!agent->sink_ || !agent->FromBluez(m)) {
        return Reject(error);
    }
    auto call = std::make_shared<PendingCall>(m, agent->bus_);
    agent->sink_->OnPinRequest(AddressOfDevicePath(device), [call](std::string pin) {
        if (pin.empty()) {
            call->Finish(PendingCall::Rejection());
            return;
        }
        call->Finish(
            [pin](sd_bus_message* m) { return sd_bus_reply_method_return(m, "s", pin.c_str()); });
    });
    return 1;
}

int BluezAgent::OnRequestPasskey(sd_bus_message* m, void* self, sd_bus_error* error) {
    auto* agent = static_cast<BluezAgent*>(self);
    const char* device = nullptr;
    const int r = sd_bus_message_read_basic(m, 'o', &device);
    if (r < 0) {
        return r;
    }
    if (!agent->sink_ || !agent->FromBluez(m)) {
        return Reject(error);
    }
    auto call = std::make_shared<PendingCall>(m, agent->bus_);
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
    if (!agent->sink_ || !agent->FromBluez(m)) {
        return Reject(error);
    }
    auto call = std::make_shared<PendingCall>(m, agent->bus_);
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
    return sd_bus_reply_method_return(m, "");
}

int BluezAgent::OnAuthorization(sd_bus_message*, void*, sd_bus_error* error) {
    // The tool only connects out; nothing may connect in through it.
    return Reject(error);
}

}  // namespace wcl::bluez
