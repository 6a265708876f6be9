#pragma once

#include <systemd/sd-bus.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "wcl/Backend.h"
#include "wcl/bluez/BluezProblem.h"
#include "wcl/bluez/BusThread.h"
#include "wcl/bluez/LinkPairing.h"
#include "wcl/bluez/LinkSocket.h"

namespace wcl::bluez {

class BluezAgent;
struct BluezObject;

// Real Bluetooth on Linux: BlueZ over D-Bus for adapters, discovery and
// pairing, RFCOMM sockets for the serial-port links.
//
// Radios are BlueZ's adapters, hciN as radio N. An adapter that is switched
// off or blocked is listed with an API value the program does not use, so it
// goes on to its "adapter not found" path; Problem() says why in words, also
// when the adapter goes away or off after it was chosen.
//
// Discovery is a BR/EDR discovery that reports, when it ends (time-out or
// TerminateDiscovery), the devices seen during it: BlueZ adds a device new to
// it (InterfacesAdded) and sets the RSSI of a known one seen again
// (PropertiesChanged), and clears every RSSI when a discovery stops. Devices
// BlueZ merely remembers (bonded earlier, cached) are not in range and are
// not reported.
//
// Pairing: while the authenticator is open, each secure connect makes the
// agent answer that device's requests for as long as it connects (see
// BluezAgent). A restart of bluetoothd is followed (owner of org.bluez).
//
//   std::string error;
//   auto backend = BluezBackend::Open("", error);   // the system bus
//   if (!backend) { show(error); }
class BluezBackend final : public Backend,
                           public LinkPairing,
                           public std::enable_shared_from_this<BluezBackend> {
public:
    static constexpr const char* kSysClassBluetooth = "/sys/class/bluetooth";
    static constexpr int kApiPowered = 0;
    static constexpr int kApiOff = 0x100;

    // Connects to BlueZ on the bus at `busAddress` (empty: the system bus).
    // Null, with a user-facing reason in `error`, when the bus or BlueZ is
    // missing; BlueZ missing on a machine without an adapter (the kernel
    // lists none in `sysClassBluetooth`) is no adapter instead, reported by
    // each scan. `socket` replaces the RFCOMM socket (tests).
    static std::shared_ptr<BluezBackend> Open(const std::string& busAddress, std::string& error,
                                              std::shared_ptr<LinkSocket> socket = nullptr,
                                              std::string sysClassBluetooth = kSysClassBluetooth);
    ~BluezBackend() override;

    int EnumRadios(std::vector<RadioInfo>& radios) override;
    int StartDiscovery(int radioId, uint8_t timeoutSec, bool fast,
                       std::shared_ptr<DiscoverySink> sink) override;
    void TerminateDiscovery(int radioId) override;
    int GetClassOfDevice(int radioId, const std::string& address, uint32_t& cod) override;
    int GetName(int radioId, const std::string& address, std::string& name) override;
    int Unpair(int radioId, const std::string& address) override;
    int OpenAuthenticator(int radioId, std::shared_ptr<PairingSink> sink) override;
    void CloseAuthenticator(int radioId) override;
    int Connect(const ConnectParams& params, std::shared_ptr<ConnectionSink> sink,
                std::unique_ptr<Connection>& connection) override;

    // Why the last call found no usable adapter, or could not reach BlueZ;
    // empty when nothing is wrong. For the program's adapter message.
    std::string Problem() const override;
    // The backend's own name on the bus.
    std::string BusName();
    // The agent is registered with BlueZ (tests).
    bool AgentRegistered();

    // LinkPairing, for the connections.
    void ConnectStarts(int radioId, const std::string& address) override;
    void ConnectEnds(int radioId, const std::string& address) override;
    bool Bonded(int radioId, const std::string& address) override;
    void ForgetBond(int radioId, const std::string& address) override;

    struct Token {
        explicit Token() = default;
    };
    BluezBackend(Token, std::shared_ptr<BusThread> bus, std::shared_ptr<LinkSocket> socket,
                 std::string sysClassBluetooth);

private:
    struct Discovery {
        std::string adapterPath;
        std::shared_ptr<DiscoverySink> sink;
        std::vector<std::string> addresses;
        uint64_t timer = 0;
    };

    static int OnInterfacesAdded(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnPropertiesChanged(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnBluezOwner(sd_bus_message* m, void* self, sd_bus_error* error);
    int Start(sd_bus* bus);
    void Finish(sd_bus* bus, int radioId);
    void Found(const BluezObject& object);
    void SetProblem(BluezProblem problem);
    BluezProblem ProblemOf(int result, const sd_bus_error& error) const;
    // Why no adapter can be used when BlueZ lists none (or can't be asked).
    BluezProblem NoAdapterProblem(bool hadAdapter);
    // Adapters the kernel has (hciN in sysfs).
    int KernelAdapters() const;

    std::shared_ptr<BusThread> bus_;
    std::shared_ptr<LinkSocket> socket_;
    const std::string sysClassBluetooth_;

    // Bus thread only.
    sd_bus_slot* added_ = nullptr;
    sd_bus_slot* changed_ = nullptr;
    sd_bus_slot* owner_ = nullptr;
    std::map<int, Discovery> discoveries_;
    std::unique_ptr<BluezAgent> agent_;

    mutable std::mutex mutex_;
    BluezProblem problem_ = BluezProblem::None;
    std::map<int, std::string> adapterAddresses_;
    bool hadAdapter_ = false;  // BlueZ has listed an adapter before
};

}  // namespace wcl::bluez
