/*
 * Runs the scanning thread. Run loads the library API, keeps a discovery object and an
 * authenticator on its own stack, and serves scan commands from the channel until quit. A scan
 * disconnects every registered luminaire and runs discovery on one chosen radio.
 * OnDiscoveryComplete, delivered while the queue is pumped, registers each device of a luminaire
 * class and creates and starts a new luminaire for each new address. The scan then connects found
 * luminaires, up to kMaxConnected of them, unserviced ones first, while the authenticator answers
 * every pairing request with kPin and accepts every passkey.
 */
#include "link/CScanThread.h"

#include "app/Settings.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "link/RequestChannel.h"
#include "platform/Clock.h"
#include "wcl/WclResult.h"

namespace lnk {

namespace {
constexpr int64_t kDiscoveryPollMs = 100;
}

CScanThread::CScanThread(LuminaireRegistry& registry, RequestChannel& channel)
    : registry_(registry),
      channel_(channel),
      scanTimeoutSec_(app::Settings::U8(app::SettingKey::ScanTimeout)),
      fast_(app::Settings::Flag(app::SettingKey::ScanFast)) {}

CScanThread::~CScanThread() = default;

// Accepts the exact luminaire class, or any class whose bits 8–12 are all set and bits 13–23 all
// clear. For example, 0x001F00 passes and 0x201F00 does not.
bool CScanThread::IsLuminaireClass(uint32_t cod) {
    const uint32_t major = (cod >> 8) & 0x1F;
    const uint32_t services = (cod >> 13) & 0x7FF;
    return cod == kLuminaireClass || (major == 0x1F && services == 0);
}

int CScanThread::Run() {
    api_.Load();
    wcl::CwclBluetoothDiscovery discovery;
    wcl::CwclAuthenticator authenticator;
    discovery_ = &discovery;
    authenticator_ = &authenticator;
    discovery.OnDiscoveryComplete = [this](const wcl::CwclBluetoothRadio& radio,
                                           const wcl::CwclBluetoothDevices* devices) {
        OnDiscoveryComplete(radio, devices);
    };
    authenticator.OnPINRequest = [](const std::string&, std::string& pin) { pin = kPin; };
    authenticator.OnAuthenticationRequest = [](const std::string&, uint32_t&, bool& accept) {
        accept = true;  // the offered passkey goes back unchanged
    };

    channel_.Done();  // ready
    for (;;) {
        // Pumping before each wait delivers discovery and pairing callbacks between commands.
        PumpAll();
        if (WaitEventOrMessage(channel_.RequestEvent(), 10) !=
            platform::MessageQueue::WaitResult::Event) {
            continue;
        }
        // Commands other than scan and quit are taken and dropped.
        command_ = channel_.TakeCommand();
        if (command_ == LuminaireRegistry::kScan) {
            RunScan();
        } else if (command_ == LuminaireRegistry::kQuit) {
            break;
        }
    }

    // Destroy every luminaire, last first; each stops its thread and unpairs.
    registry_.RemoveAll();
    // The callbacks are unhooked and the authenticator closed before the stack objects go away at
    // return.
    discovery.OnDiscoveryComplete = nullptr;
    authenticator.OnPINRequest = nullptr;
    authenticator.OnAuthenticationRequest = nullptr;
    if (authenticator.GetActive()) {
        authenticator.Close();
    }
    discovery_ = nullptr;
    authenticator_ = nullptr;
    radio_.reset();
    api_.Unload();
    channel_.Done();
    return 0;
}

bool CScanThread::Cancelled() {
    return registry_.CancelRequested();
}

// Walks from the last index down. With clearFound set, discovery results are also forgotten, so a
// fresh scan starts with no luminaire marked found.
void CScanThread::DisconnectAll(bool clearFound) {
    for (int i = registry_.Count(); i-- > 0;) {
        CCommunicationLuminaire* lum = registry_.At(i);
        lum->DisconnectLuminaire(&registry_);
        lum->selected = false;
        lum->connectedInScan = false;
        if (clearFound) {
            lum->foundInDiscovery = false;
            lum->connectState = ConnectState::NotTried;
        }
    }
}

void CScanThread::RunScan() {
    // The found count restarts at 0 and rises with each successful connect below.
    registry_.SetFoundCount(0);
    DisconnectAll(true);
    if (!Cancelled()) {
        RunDiscovery();
    }
    // Reported after discovery, so a radio lost when discovery starts reads as missing.
    registry_.SetRadioFound(radio_.has_value());

    bool cancelled = Cancelled();
    int connected = 0;
    // Called without the registry's lock: it may read the luminaire's name.
    const LuminaireRegistry::ConnectChoice choice = registry_.GetConnectChoice();
    // There are two passes, luminaires with serviced false first and then those with serviced
    // true, and both share the kMaxConnected budget. For example, with 5 unserviced and 4 serviced
    // luminaires found, all 5 unserviced connect, then only 2 serviced.
    for (const bool servicedPass : {false, true}) {
        for (int i = registry_.Count(); i-- > 0 && !cancelled && connected < kMaxConnected;) {
            auto& lum = *registry_.At(i);
            if (!lum.foundInDiscovery || lum.serviced != servicedPass || (choice && !choice(lum))) {
                continue;
            }
            if (lum.ConnectLuminaire(&registry_)) {
                lum.connectedInScan = true;
                ++connected;
                registry_.SetFoundCount(connected);
            }
            // A cancel seen after any connect attempt ends both passes.
            cancelled = Cancelled();
        }
    }
    if (!cancelled) {
        // listIndex is renumbered to registry order only after a scan that was not cancelled; a
        // cancelled scan disconnects everything but keeps the found flags.
        for (int i = 0; i < registry_.Count(); ++i) {
            registry_.At(i)->listIndex = i;
        }
    } else {
        DisconnectAll(false);
    }
    // In both outcomes the command is cleared and Done acknowledges the scan.
    command_ = 0;
    channel_.Done();
}

void CScanThread::RunDiscovery() {
    // The radio is chosen once, the first whose API number is 0 to 3, and kept until discovery
    // reports it not found.
    if (!radio_) {
        wcl::CwclBluetoothRadios radios;
        if (discovery_->EnumRadios(radios) == wcl::WCL_E_SUCCESS) {
            for (int i = 0; i < radios.GetCount(); ++i) {
                const int api = radios.GetItems(i).GetAPI();
                if (api >= 0 && api <= 3) {
                    radio_ = radios.GetItems(i);
                    break;
                }
            }
        }
        if (radio_) {
            if (authenticator_->GetActive()) {
                authenticator_->Close();
            }
            authenticator_->SetRadio(*radio_);
            // If Open fails the authenticator is closed again, and the scan goes on without it.
            if (authenticator_->Open() != wcl::WCL_E_SUCCESS) {
                authenticator_->Close();
            }
        }
        platform::SleepRealMs(kDiscoveryPollMs);
        PumpAll();
    }
    if (!radio_) {
        return;  // the registry reports the missing adapter
    }
    const int started = discovery_->Discovery(*radio_, scanTimeoutSec_, fast_);
    if (started == wcl::WCL_E_RADIO_NOT_FOUND) {
        // The radio went away or off since it was chosen: this scan reports
        // the missing adapter like the first would, and the next one looks
        // for a radio again.
        radio_.reset();
        return;
    }
    if (started == wcl::WCL_E_SUCCESS) {
        // OnDiscoveryComplete clears this flag, which ends the loop. On cancel, Terminate is
        // called once, and the loop still waits for the completion callback.
        discoveryRunning_ = true;
        bool cancelSeen = false;
        while (discoveryRunning_) {
            Queue().WaitMessage(kDiscoveryPollMs);
            PumpAll();
            if (!cancelSeen && Cancelled()) {
                cancelSeen = true;
                discovery_->Terminate();
            }
        }
    }
    // Also cleared when Discovery did not start, so a late callback is ignored.
    discoveryRunning_ = false;
}

void CScanThread::OnDiscoveryComplete(const wcl::CwclBluetoothRadio& radio,
                                      const wcl::CwclBluetoothDevices* devices) {
    // Ignores completions that arrive when no discovery is waiting.
    if (!discoveryRunning_) {
        return;
    }
    discoveryRunning_ = false;
    if (devices == nullptr) {
        return;
    }
    for (int d = 0; d < devices->GetCount(); ++d) {
        const auto& device = devices->GetItems(d);
        uint32_t cod = 0;
        if (device.GetClassOfDevice(radio, cod) != wcl::WCL_E_SUCCESS || !IsLuminaireClass(cod) ||
            device.GetAddress().empty()) {
            continue;
        }
        CCommunicationLuminaire* lum = nullptr;
        // Matched by address, so a device found again reuses its luminaire and thread.
        for (int i = registry_.Count(); i-- > 0;) {
            if (registry_.At(i)->Address() == device.GetAddress()) {
                lum = registry_.At(i);
                break;
            }
        }
        if (lum == nullptr) {
            auto created = std::make_unique<CCommunicationLuminaire>(
                radio, device.GetAddress(), registry_.Window(), &registry_.Boxes());
            // A luminaire whose thread fails to start is dropped and not registered.
            if (!created->StartThread()) {
                continue;
            }
            lum = created.get();
            registry_.Add(std::move(created));
        }
        std::string name;
        // The name is updated only when the library returns one.
        if (device.GetName(radio, name) == wcl::WCL_E_SUCCESS) {
            lum->SetName(name);
        }
        lum->foundInDiscovery = true;
    }
}

}  // namespace lnk
