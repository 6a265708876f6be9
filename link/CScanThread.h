#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/WorkerThread.h"
#include "wcl/CwclAPI.h"
#include "wcl/CwclAuthenticator.h"
#include "wcl/CwclBluetoothDevice.h"
#include "wcl/CwclBluetoothDiscovery.h"

namespace lnk {

class LuminaireRegistry;
class RequestChannel;

// The one thread that looks for luminaires: on each scan command it
// disconnects the known luminaires, picks a radio (once), discovers and
// registers devices that look like luminaires, and connects up to seven. It
// also answers the pairing requests of the whole process.
class CScanThread final : public platform::WorkerThread {
public:
    static constexpr int kMaxConnected = 7;
    static constexpr const char* kPin = "7319";
    static constexpr uint32_t kLuminaireClass = 0x0800E8;

    CScanThread(LuminaireRegistry& registry, RequestChannel& channel);
    ~CScanThread() override;

    // A device counts as a luminaire by its class of device.
    static bool IsLuminaireClass(uint32_t cod);

protected:
    int Run() override;

private:
    void RunScan();
    void RunDiscovery();
    void OnDiscoveryComplete(const wcl::CwclBluetoothRadio& radio,
                             const wcl::CwclBluetoothDevices* devices);
    bool Cancelled();
    void DisconnectAll(bool clearFound);

    LuminaireRegistry& registry_;
    RequestChannel& channel_;
    uint8_t command_ = 0;
    wcl::CwclAPI api_;
    wcl::CwclBluetoothDiscovery* discovery_ = nullptr;  // on the thread's stack
    wcl::CwclAuthenticator* authenticator_ = nullptr;   // on the thread's stack
    std::optional<wcl::CwclBluetoothRadio> radio_;
    const uint8_t scanTimeoutSec_;
    const bool fast_;
    bool discoveryRunning_ = false;
};

}  // namespace lnk
