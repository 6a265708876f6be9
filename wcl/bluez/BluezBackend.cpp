/*
 * Drives BlueZ through the sd-bus D-Bus API: it lists adapters as radios, runs BR/EDR discoveries,
 * reads device properties, unpairs, and hands pairing to the agent, while RfcommConnection carries
 * the serial links. Open connects the bus thread, installs the signal matches in Start and lists
 * the managed objects once to see whether BlueZ answers. Anything that touches sd-bus or the
 * bus-thread fields runs inside bus_->Call, At or Post. The signal callbacks feed Found, which
 * adds addresses to the running Discovery of their adapter, and Finish hands those addresses to
 * the sink when the timer fires or TerminateDiscovery posts. The problem state and the adapter
 * addresses sit under mutex_, so Problem and Connect can read them from any thread.
 */
#include "wcl/bluez/BluezBackend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "wcl/WclResult.h"
#include "wcl/bluez/BluezAgent.h"
#include "wcl/bluez/BluezObjects.h"
#include "wcl/bluez/RfcommConnection.h"
#include "wcl/bluez/RfcommSocket.h"

namespace wcl::bluez {

namespace {

// Interface of the root object: GetManagedObjects lists every adapter and device with its
// properties, and InterfacesAdded announces new ones.
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";

// An sd_bus_error that frees itself.
struct BusError {
    // Starting from SD_BUS_ERROR_NULL makes the free in the destructor a no-op when no call filled
    // the error in.
    sd_bus_error e = SD_BUS_ERROR_NULL;
    BusError() = default;
    // Not copyable: a copy would free the same name and message twice.
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
    ~BusError() { sd_bus_error_free(&e); }
    bool Is(const char* name) const { return sd_bus_error_has_name(&e, name) != 0; }
};

// Appends to objects rather than replacing them, so callers pass an empty vector. The result is
// the negative errno of the call or of the parse, and error holds the D-Bus error name when the
// call itself failed. The reply is unreferenced on every path, including the null reply a failed
// call leaves.
int ManagedObjects(sd_bus* bus, std::vector<BluezObject>& objects, sd_bus_error* error) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus, kBluezService, "/", kObjectManager, "GetManagedObjects", error,
                               &reply, "");
    if (r >= 0) {
        r = ReadManagedObjects(reply, objects);
    }
    sd_bus_message_unref(reply);
    return r;
}

// Calls a method that takes no arguments on an adapter and discards the reply; radio 0 addresses
// /org/bluez/hci0.
int CallOnAdapter(sd_bus* bus, int radioId, const char* method, sd_bus_error* error) {
    return sd_bus_call_method(bus, kBluezService, AdapterPath(radioId).c_str(), kAdapterInterface,
                              method, error, nullptr, "");
}

// Adapter1.SetDiscoveryFilter({"Transport": "bredr"}): luminaires speak
// classic Bluetooth only.
int SetBrEdrFilter(sd_bus* bus, int radioId, sd_bus_error* error) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_call(bus, &call, kBluezService, AdapterPath(radioId).c_str(),
                                           kAdapterInterface, "SetDiscoveryFilter");
    if (r >= 0) {
        // One dict entry whose value is a variant holding the string, which is why the message is
        // built by hand rather than with sd_bus_call_method.
        r = sd_bus_message_append(call, "a{sv}", 1, "Transport", "s", "bredr");
    }
    if (r >= 0) {
        // A timeout of 0 uses the bus default; call and reply are unreferenced whichever step
        // failed.
        r = sd_bus_call(bus, call, 0, error, &reply);
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return r;
}

}  // namespace

std::shared_ptr<BluezBackend> BluezBackend::Open(const std::string& busAddress, std::string& error,
                                                 std::shared_ptr<LinkSocket> socket,
                                                 std::string sysClassBluetooth) {
    int busError = 0;
    auto bus = BusThread::Connect(busAddress, busError);
    if (!bus) {
        error = Text(BluezProblem::NoSystemBus);
        return nullptr;
    }
    // A socket passed by the caller replaces the default RfcommSocket.
    auto backend = std::make_shared<BluezBackend>(
        Token{}, std::move(bus), socket ? std::move(socket) : std::make_shared<RfcommSocket>(),
        std::move(sysClassBluetooth));
    BluezProblem problem = BluezProblem::None;
    backend->bus_->Call([&](sd_bus* b) {
        BusError e;
        const int r = backend->Start(b);
        std::vector<BluezObject> objects;
        // If Start failed, the listing is skipped and Start's errno is classified like a failed
        // listing.
        const int listed = r < 0 ? r : ManagedObjects(b, objects, &e.e);
        if (listed < 0) {
            problem = backend->ProblemOf(listed, e.e);
        }
    });
    // Debian's bluetooth.service does not even start without an adapter:
    // then the missing adapter is what to tell, and a scan tells it.
    if (problem == BluezProblem::BluezNotRunning && backend->KernelAdapters() == 0) {
        // hadAdapter is false here because BlueZ has never listed an adapter, so the scan reports
        // no adapter, or no kernel support, rather than a lost one.
        backend->SetProblem(backend->NoAdapterProblem(false));
        return backend;
    }
    if (problem != BluezProblem::None) {
        error = Text(problem);
        return nullptr;
    }
    return backend;
}

BluezBackend::BluezBackend(Token, std::shared_ptr<BusThread> bus,
                           std::shared_ptr<LinkSocket> socket, std::string sysClassBluetooth)
    : bus_(std::move(bus)),
      socket_(std::move(socket)),
      sysClassBluetooth_(std::move(sysClassBluetooth)) {}

BluezBackend::~BluezBackend() {
    // After this, no handler on the bus points at this object, even if a
    // pairing answer in flight keeps the bus thread alive a moment longer.
    bus_->Call([this](sd_bus* b) {
        // Each running discovery loses its timer and asks its adapter to stop, with errors
        // ignored; its sink is dropped without OnDiscoveryComplete.
        for (auto& [radioId, discovery] : discoveries_) {
            bus_->Cancel(discovery.timer);
            (void)CallOnAdapter(b, radioId, "StopDiscovery", nullptr);
        }
        discoveries_.clear();
        // agent_ is set in Start, which Open always runs.
        if (agent_) {
            agent_->Shutdown(b);
            agent_.reset();
        }
        // sd_bus_slot_unref returns null, so each line drops its match and clears the field; slots
        // never added by a failed Start are already null.
        added_ = sd_bus_slot_unref(added_);
        changed_ = sd_bus_slot_unref(changed_);
        owner_ = sd_bus_slot_unref(owner_);
    });
}

// Creates the agent and installs three matches, each passing this as userdata, which is why the
// destructor removes them: InterfacesAdded on the root for new devices, PropertiesChanged anywhere
// under /org/bluez for RSSI updates, and NameOwnerChanged for org.bluez to follow bluetoothd
// restarts. It stops at the first failure and returns its negative errno; slots added before that
// stay until the destructor.
int BluezBackend::Start(sd_bus* bus) {
    agent_ = std::make_unique<BluezAgent>(bus_);
    int r = sd_bus_match_signal(bus, &added_, kBluezService, "/", kObjectManager, "InterfacesAdded",
                                &BluezBackend::OnInterfacesAdded, this);
    if (r >= 0) {
        r = sd_bus_add_match(bus, &changed_,
                             "type='signal',sender='org.bluez',"
                             "interface='org.freedesktop.DBus.Properties',"
                             "member='PropertiesChanged',path_namespace='/org/bluez'",
                             &BluezBackend::OnPropertiesChanged, this);
    }
    if (r >= 0) {
        r = sd_bus_add_match(bus, &owner_,
                             "type='signal',sender='org.freedesktop.DBus',"
                             "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                             "member='NameOwnerChanged',arg0='org.bluez'",
                             &BluezBackend::OnBluezOwner, this);
    }
    return r;
}

int BluezBackend::KernelAdapters() const {
    std::error_code error;
    int count = 0;
    // An unreadable or missing directory, or an error while iterating, ends the loop with the
    // count so far, 0 if the directory never opened.
    for (std::filesystem::directory_iterator it(sysClassBluetooth_, error), end;
         !error && it != end; it.increment(error)) {
        // hci0, hci1, ...; connections show up as hci0:11 and are no adapters.
        const std::string name = it->path().filename().string();
        // hci0 counts; hci0:11 fails the digit test at the colon, and a bare hci fails the size
        // test.
        count += name.starts_with("hci") && name.size() > 3 &&
                         name.find_first_not_of("0123456789", 3) == std::string::npos
                     ? 1
                     : 0;
    }
    return count;
}

// Opens a socket with default parameters only to learn whether the kernel has the address family;
// the socket is closed again at once.
BluezProblem BluezBackend::NoAdapterProblem(bool hadAdapter) {
    // Without kernel support BlueZ has nothing to list either; say which.
    const int fd = socket_->Open(ConnectParams{});
    if (fd >= 0) {
        socket_->Close(fd);
    }
    // Open returns a negative errno, and only -EAFNOSUPPORT means no kernel support; any other
    // failure, or a success, falls through to adapter gone or no adapter, depending on hadAdapter.
    if (fd == -EAFNOSUPPORT) {
        return BluezProblem::NoKernelSupport;
    }
    return hadAdapter ? BluezProblem::AdapterGone : BluezProblem::NoAdapter;
}

// Access denied is recognised by D-Bus error name or by -EACCES/-EPERM; -ENOTCONN, -ECONNRESET and
// -ENOENT mean the bus itself is unreachable; every other failure counts as BlueZ not running.
BluezProblem BluezBackend::ProblemOf(int result, const sd_bus_error& error) const {
    if (sd_bus_error_has_name(&error, SD_BUS_ERROR_ACCESS_DENIED) || result == -EACCES ||
        result == -EPERM) {
        return BluezProblem::AccessDenied;
    }
    if (result == -ENOTCONN || result == -ECONNRESET || result == -ENOENT) {
        return BluezProblem::NoSystemBus;
    }
    return BluezProblem::BluezNotRunning;
}

void BluezBackend::SetProblem(BluezProblem problem) {
    std::lock_guard lock(mutex_);
    problem_ = problem;
}

std::string BluezBackend::Problem() const {
    std::lock_guard lock(mutex_);
    return std::string(Text(problem_));
}

std::string BluezBackend::BusName() {
    std::string name;
    bus_->Call([&](sd_bus* b) {
        const char* unique = nullptr;
        // name stays empty when the unique name cannot be read.
        if (sd_bus_get_unique_name(b, &unique) >= 0) {
            name = unique;
        }
    });
    return name;
}

// Radios come back sorted by id, powered adapters as kApiPowered and all others as kApiOff. A
// failed listing stores the problem and returns WCL_E_NOT_LOADED with radios empty; otherwise the
// result is success even for an empty list, and the stored problem says why nothing can be used.
int BluezBackend::EnumRadios(std::vector<RadioInfo>& radios) {
    radios.clear();
    std::vector<BluezObject> objects;
    BluezProblem problem = BluezProblem::None;
    bus_->Call([&](sd_bus* b) {
        BusError e;
        const int r = ManagedObjects(b, objects, &e.e);
        if (r < 0) {
            problem = ProblemOf(r, e.e);
        }
    });
    bool hadAdapter = false;
    {
        // Copied under the lock so that NoAdapterProblem, which opens a socket, runs without
        // holding mutex_.
        std::lock_guard lock(mutex_);
        hadAdapter = hadAdapter_;
    }
    // BlueZ unreachable and no hciN in sysfs: the missing adapter is reported, as in Open.
    if (problem == BluezProblem::BluezNotRunning && KernelAdapters() == 0) {
        problem = NoAdapterProblem(hadAdapter);
    }
    if (problem != BluezProblem::None) {
        SetProblem(problem);
        return WCL_E_NOT_LOADED;
    }
    std::map<int, std::string> addresses;
    bool anyPowered = false;
    bool anyBlocked = false;
    for (const auto& object : objects) {
        // Only adapter objects whose path parses as /org/bluez/hciN count; /org/bluez/hci1 becomes
        // radio 1.
        const int id = object.isAdapter ? RadioIdOf(object.path) : -1;
        if (id < 0) {
            continue;
        }
        radios.push_back(RadioInfo{id, object.powered ? kApiPowered : kApiOff});
        addresses[id] = object.address;
        anyPowered = anyPowered || object.powered;
        anyBlocked = anyBlocked || object.powerState == "off-blocked";
    }
    std::sort(radios.begin(), radios.end(),
              [](const RadioInfo& a, const RadioInfo& b) { return a.id < b.id; });
    // With hci0 off and hci1 off-blocked, no adapter is powered and one is blocked, giving
    // AdapterBlocked; any powered adapter leaves the problem at None.
    if (radios.empty()) {
        problem = NoAdapterProblem(hadAdapter);
    } else if (!anyPowered) {
        problem = anyBlocked ? BluezProblem::AdapterBlocked : BluezProblem::AdapterOff;
    }
    {
        // Written under a single lock so Connect sees the addresses of this listing; hadAdapter_
        // is only ever set, never cleared.
        std::lock_guard lock(mutex_);
        problem_ = problem;
        hadAdapter_ = hadAdapter_ || !radios.empty();
        adapterAddresses_ = std::move(addresses);
    }
    return WCL_E_SUCCESS;
}

int BluezBackend::StartDiscovery(int radioId, uint8_t timeoutSec, bool,
                                 std::shared_ptr<DiscoverySink> sink) {
    // "fast" has no counterpart in BlueZ: names come with the inquiry results.
    int result = WCL_E_SUCCESS;
    // Everything runs on the bus thread: the duplicate check, a fresh listing to confirm the
    // adapter, the filter, the start, and the timer registration.
    bus_->Call([&](sd_bus* b) {
        if (discoveries_.contains(radioId)) {
            result = WCL_E_DISCOVERY_RUNNING;
            return;
        }
        const std::string path = AdapterPath(radioId);
        std::vector<BluezObject> objects;
        BusError e;
        if (ManagedObjects(b, objects, &e.e) < 0) {
            result = WCL_E_RADIO_NOT_FOUND;
            // ProblemOf gets -EIO rather than the listing's errno, so the outcome is AccessDenied
            // on an access-denied error name and BluezNotRunning otherwise.
            SetProblem(ProblemOf(-EIO, e.e));
            return;
        }
        const auto adapter = std::find_if(objects.begin(), objects.end(), [&](const auto& o) {
            return o.isAdapter && o.path == path;
        });
        // The adapter chosen earlier went away or off since.
        if (adapter == objects.end() || !adapter->powered) {
            result = WCL_E_RADIO_NOT_FOUND;
            SetProblem(adapter == objects.end()               ? NoAdapterProblem(true)
                       : adapter->powerState == "off-blocked" ? BluezProblem::AdapterBlocked
                                                              : BluezProblem::AdapterOff);
            return;
        }
        // Taken from the listing made before StartDiscovery, so it shows only a discovery that was
        // already running.
        const bool othersDiscovering = adapter->discovering;
        // The filter is set before the start so the discovery runs with it; if either step fails,
        // no Discovery is registered.
        if (SetBrEdrFilter(b, radioId, &e.e) < 0 ||
            CallOnAdapter(b, radioId, "StartDiscovery", &e.e) < 0) {
            if (e.Is("org.bluez.Error.NotReady")) {
                SetProblem(BluezProblem::AdapterOff);
            }
            // InProgress maps to discovery running, NotReady to radio not found (with AdapterOff
            // stored above), and any other error to not supported.
            result = e.Is("org.bluez.Error.InProgress") ? WCL_E_DISCOVERY_RUNNING
                     : e.Is("org.bluez.Error.NotReady") ? WCL_E_RADIO_NOT_FOUND
                                                        : WCL_E_NOT_SUPPORTED;
            return;
        }
        SetProblem(BluezProblem::None);
        // operator[] creates the entry, which the signal callbacks look up through Found from now
        // on.
        Discovery& discovery = discoveries_[radioId];
        discovery.adapterPath = path;
        discovery.sink = std::move(sink);
        // Another program's discovery was running already, so BlueZ did not
        // clear the RSSIs: a device it saw lately need not change its RSSI
        // enough to be announced again, so it counts as seen now.
        if (othersDiscovering) {
            // Every listed object with an RSSI is offered; Found drops anything that is not a
            // device of an adapter with a running discovery.
            for (const auto& object : objects) {
                if (object.hasRssi) {
                    Found(object);
                }
            }
        }
        // The timer id is kept so Finish and the destructor can cancel it; timeoutSec is at most
        // 255, and 0 makes the timer due at once.
        discovery.timer = bus_->At(BusThread::Clock::now() + std::chrono::seconds(timeoutSec),
                                   [this, radioId](sd_bus* bus) { Finish(bus, radioId); });
    });
    return result;
}

void BluezBackend::TerminateDiscovery(int radioId) {
    // Posted, so the caller does not wait. Finish ignores a radio with no discovery, so a
    // terminate that races the timer still reports once.
    bus_->Post([this, radioId](sd_bus* b) { Finish(b, radioId); });
}

void BluezBackend::Finish(sd_bus* bus, int radioId) {
    const auto it = discoveries_.find(radioId);
    if (it == discoveries_.end()) {
        return;
    }
    // The entry is moved out and erased before the sink runs, so discoveries_ no longer holds it
    // during the callback. Errors from StopDiscovery are ignored.
    Discovery discovery = std::move(it->second);
    discoveries_.erase(it);
    bus_->Cancel(discovery.timer);
    (void)CallOnAdapter(bus, radioId, "StopDiscovery", nullptr);
    discovery.sink->OnDiscoveryComplete(radioId, std::move(discovery.addresses));
}

void BluezBackend::Found(const BluezObject& object) {
    if (!object.isDevice) {
        return;
    }
    // The Adapter property is used when the message carried it; otherwise the path gives it, so
    // /org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF yields /org/bluez/hci0.
    const std::string adapter =
        object.adapter.empty() ? AdapterOfDevicePath(object.path) : object.adapter;
    const auto it = discoveries_.find(RadioIdOf(adapter));
    // The path comparison turns away spellings that RadioIdOf still maps to a radio, such as
    // /org/bluez/hci01 against the discovery on /org/bluez/hci1.
    if (it == discoveries_.end() || it->second.adapterPath != adapter) {
        return;
    }
    // A malformed Address property falls back to the address encoded in the path; if that is
    // invalid too, it is empty and nothing is added.
    const std::string address =
        IsDeviceAddress(object.address) ? object.address : AddressOfDevicePath(object.path);
    auto& addresses = it->second.addresses;
    // A linear search keeps each address once, in the order first seen.
    if (!address.empty() &&
        std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
        addresses.push_back(address);
    }
}

int BluezBackend::OnInterfacesAdded(sd_bus_message* m, void* self, sd_bus_error*) {
    BluezObject object;
    // A signal that fails to parse is ignored.
    if (ReadObject(m, object) >= 0) {
        static_cast<BluezBackend*>(self)->Found(object);
    }
    return 0;
}

int BluezBackend::OnPropertiesChanged(sd_bus_message* m, void* self, sd_bus_error*) {
    // A known device seen again by the discovery gets a new RSSI; a cleared
    // RSSI (invalidated) comes as no change and says nothing.
    std::string interface;
    BluezObject object;
    // object holds only the changed properties, so Found usually takes both address and adapter
    // from the path.
    if (ReadPropertiesChanged(m, interface, object) >= 0 && object.isDevice && object.hasRssi) {
        static_cast<BluezBackend*>(self)->Found(object);
    }
    return 0;
}

int BluezBackend::OnBluezOwner(sd_bus_message* m, void* self, sd_bus_error*) {
    const char* name = nullptr;
    const char* before = nullptr;
    const char* now = nullptr;
    // The body is name, old owner, new owner; an empty new owner means bluetoothd left the bus.
    if (sd_bus_message_read(m, "sss", &name, &before, &now) < 0 || now == nullptr ||
        now[0] == '\0') {
        return 0;  // gone: the registration went with it; wait for the next owner
    }
    auto* backend = static_cast<BluezBackend*>(self);
    // A non-empty new owner is a running bluetoothd, and the agent is told through the bus the
    // signal came on.
    backend->agent_->Restarted(sd_bus_message_get_bus(m));
    return 0;
}

// Malformed addresses are rejected before a path is built. Any failed property read, such as for a
// device BlueZ does not know, becomes not found, and cod is left unchanged.
int BluezBackend::GetClassOfDevice(int radioId, const std::string& address, uint32_t& cod) {
    if (!IsDeviceAddress(address)) {
        return WCL_E_DEVICE_NOT_FOUND;
    }
    int r = 0;
    uint32_t value = 0;
    bus_->Call([&](sd_bus* b) {
        // DevicePath uppercases, so aa:bb:cc:dd:ee:ff and AA:BB:CC:DD:EE:FF reach the same object.
        r = sd_bus_get_property_trivial(b, kBluezService, DevicePath(radioId, address).c_str(),
                                        kDeviceInterface, "Class", nullptr, 'u', &value);
    });
    if (r < 0) {
        return WCL_E_DEVICE_NOT_FOUND;
    }
    cod = value;
    return WCL_E_SUCCESS;
}

int BluezBackend::GetName(int radioId, const std::string& address, std::string& name) {
    if (!IsDeviceAddress(address)) {
        return WCL_E_DEVICE_NOT_FOUND;
    }
    // Only the name the device told. BlueZ's Alias stands in with the dashed
    // address until then, which would overwrite a name the luminaire had; the
    // name BlueZ resolves later in the discovery is in Name by its end.
    int r = -1;
    bus_->Call([&](sd_bus* b) {
        char* text = nullptr;
        r = sd_bus_get_property_string(b, kBluezService, DevicePath(radioId, address).c_str(),
                                       kDeviceInterface, "Name", nullptr, &text);
        if (r >= 0) {
            // The string is allocated by sd-bus and belongs to the caller, hence the free after
            // copying it.
            name = text;
            std::free(text);
        }
    });
    return r < 0 ? WCL_E_DEVICE_NOT_FOUND : WCL_E_SUCCESS;
}

int BluezBackend::Unpair(int radioId, const std::string& address) {
    if (!IsDeviceAddress(address)) {
        return WCL_E_DEVICE_NOT_FOUND;
    }
    int r = 0;
    bus_->Call([&](sd_bus* b) {
        // RemoveDevice takes the device's object path; any failure is reported as device not
        // found.
        r = sd_bus_call_method(b, kBluezService, AdapterPath(radioId).c_str(), kAdapterInterface,
                               "RemoveDevice", nullptr, nullptr, "o",
                               DevicePath(radioId, address).c_str());
    });
    return r < 0 ? WCL_E_DEVICE_NOT_FOUND : WCL_E_SUCCESS;
}

int BluezBackend::OpenAuthenticator(int, std::shared_ptr<PairingSink> sink) {
    // BlueZ has one agent per client for all adapters. It registers when a
    // connect needs it.
    bus_->Call([&](sd_bus* b) { agent_->SetSink(b, std::move(sink)); });
    return WCL_E_SUCCESS;
}

void BluezBackend::CloseAuthenticator(int) {
    bus_->Call([&](sd_bus* b) { agent_->SetSink(b, nullptr); });
}

bool BluezBackend::AgentRegistered() {
    bool registered = false;
    // Reads the flag on the bus thread, where agent_ is owned; the bus itself is not needed.
    bus_->Call([&](sd_bus*) { registered = agent_->Registered(); });
    return registered;
}

void BluezBackend::ConnectStarts(int, const std::string& address) {
    // The agent answers this device's pairing requests until ConnectEnds removes it again.
    bus_->Call([&](sd_bus* b) { agent_->Expect(b, address); });
}

void BluezBackend::ConnectEnds(int, const std::string& address) {
    bus_->Call([&](sd_bus* b) { agent_->Unexpect(b, address); });
}

bool BluezBackend::Bonded(int radioId, const std::string& address) {
    if (!IsDeviceAddress(address)) {
        return false;
    }
    int paired = 0;
    int r = -1;
    bus_->Call([&](sd_bus* b) {
        // sd-bus reads a D-Bus boolean into an int; a failed read counts as not bonded.
        r = sd_bus_get_property_trivial(b, kBluezService, DevicePath(radioId, address).c_str(),
                                        kDeviceInterface, "Paired", nullptr, 'b', &paired);
    });
    return r >= 0 && paired != 0;
}

void BluezBackend::ForgetBond(int radioId, const std::string& address) {
    (void)Unpair(radioId, address);
}

// Only the address is checked, and success is returned once the connection object exists.
int BluezBackend::Connect(const ConnectParams& params, std::shared_ptr<ConnectionSink> sink,
                          std::unique_ptr<Connection>& connection) {
    if (!IsDeviceAddress(params.address)) {
        return WCL_E_INVALID_ARGUMENT;
    }
    std::string local;
    {
        std::lock_guard lock(mutex_);
        // The local address comes from the last EnumRadios and is empty when that radio was not
        // listed.
        if (const auto it = adapterAddresses_.find(params.radioId); it != adapterAddresses_.end()) {
            local = it->second;
        }
    }
    // The backend is passed as a weak pointer, so the connection does not keep it alive.
    connection = std::make_unique<RfcommConnection>(socket_, params, local, std::move(sink),
                                                    weak_from_this());
    return WCL_E_SUCCESS;
}

}  // namespace wcl::bluez
