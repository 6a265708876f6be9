#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "wcl/CwclBluetoothDevice.h"
#include "wcl/CwclBluetoothRadio.h"

namespace wcl {

class EventPort;

// Enumerates radios and discovers devices. OnDiscoveryComplete runs on the
// thread that made the object, when it pumps its queue.
class CwclBluetoothDiscovery {
public:
    CwclBluetoothDiscovery();
    ~CwclBluetoothDiscovery();
    CwclBluetoothDiscovery(const CwclBluetoothDiscovery&) = delete;
    CwclBluetoothDiscovery& operator=(const CwclBluetoothDiscovery&) = delete;

    int EnumRadios(CwclBluetoothRadios& radios);
    // Starts a discovery of timeoutSec seconds; 0 = started.
    int Discovery(const CwclBluetoothRadio& radio, uint8_t timeoutSec, bool fast);
    // Ends a running discovery early; OnDiscoveryComplete still follows.
    int Terminate();

    std::function<void(const CwclBluetoothRadio&, const CwclBluetoothDevices*)> OnDiscoveryComplete;

private:
    class Sink;
    std::shared_ptr<EventPort> port_;
    CwclBluetoothRadio running_;
    bool isRunning_ = false;
};

}  // namespace wcl
