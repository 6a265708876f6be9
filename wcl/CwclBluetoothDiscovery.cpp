/*
 * Enumerates radios and runs one discovery at a time, delivering its result on the thread that
 * created the object. Discovery registers a Sink bound to that thread's EventPort and to the
 * radio. On completion the sink posts a task that clears the running flag, wraps the addresses as
 * devices and calls OnDiscoveryComplete. Terminate only asks the backend to stop, and the running
 * flag stays set until the completion arrives.
 */
#include "wcl/CwclBluetoothDiscovery.h"

#include "wcl/Backend.h"
#include "wcl/EventPort.h"
#include "wcl/WclResult.h"

namespace wcl {

class CwclBluetoothDiscovery::Sink final : public DiscoverySink {
public:
    Sink(std::shared_ptr<EventPort> port, CwclBluetoothDiscovery* owner, CwclBluetoothRadio radio)
        : port_(std::move(port)), owner_(owner), radio_(radio) {}

    void OnDiscoveryComplete(int /*radioId*/, std::vector<std::string> addresses) override {
        port_->Post([owner = owner_, radio = radio_, addresses = std::move(addresses)] {
            // The flag is cleared before the handler runs, so the handler can start another
            // discovery.
            owner->isRunning_ = false;
            CwclBluetoothDevices devices;
            for (const auto& address : addresses) {
                devices.Add(CwclBluetoothDevice(address));
            }
            if (owner->OnDiscoveryComplete) {
                // The device list lives only for this call, so the handler must copy anything it
                // keeps.
                owner->OnDiscoveryComplete(radio, &devices);
            }
        });
    }

private:
    std::shared_ptr<EventPort> port_;
    CwclBluetoothDiscovery* owner_;
    CwclBluetoothRadio radio_;
};

CwclBluetoothDiscovery::CwclBluetoothDiscovery() : port_(EventPort::ForCurrentThread()) {}

CwclBluetoothDiscovery::~CwclBluetoothDiscovery() {
    if (isRunning_) {
        Terminate();
    }
    port_->Close();
}

int CwclBluetoothDiscovery::EnumRadios(CwclBluetoothRadios& radios) {
    // The list is cleared first, so it comes back empty when no backend is installed. On a backend
    // error, any radios the backend did report are still added.
    radios.Clear();
    const auto backend = Backends::Current();
    if (!backend) {
        return WCL_E_NOT_LOADED;
    }
    std::vector<RadioInfo> infos;
    const int result = backend->EnumRadios(infos);
    for (const auto& info : infos) {
        radios.Add(CwclBluetoothRadio(info.id, info.api));
    }
    return result;
}

int CwclBluetoothDiscovery::Discovery(const CwclBluetoothRadio& radio, uint8_t timeoutSec,
                                      bool fast) {
    const auto backend = Backends::Current();
    if (!backend) {
        return WCL_E_NOT_LOADED;
    }
    if (isRunning_) {
        return WCL_E_DISCOVERY_RUNNING;
    }
    const int result = backend->StartDiscovery(radio.Id(), timeoutSec, fast,
                                               std::make_shared<Sink>(port_, this, radio));
    if (result == WCL_E_SUCCESS) {
        isRunning_ = true;
        // The radio is remembered so that Terminate stops the radio this discovery runs on.
        running_ = radio;
    }
    return result;
}

int CwclBluetoothDiscovery::Terminate() {
    const auto backend = Backends::Current();
    if (!backend) {
        return WCL_E_NOT_LOADED;
    }
    if (isRunning_) {
        // With nothing running, Terminate succeeds without calling the backend.
        backend->TerminateDiscovery(running_.Id());
    }
    return WCL_E_SUCCESS;
}

}  // namespace wcl
