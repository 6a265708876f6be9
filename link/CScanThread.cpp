#include "link/CScanThread.h"

#include "app/Settings.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "platform/Clock.h"
#include "wcl/WclResult.h"

namespace lnk {

using platform::CriticalSectionGuard;

namespace {
constexpr int64_t kDiscoveryPollMs = 100;
}

CScanThread::CScanThread(LuminaireRegistry& registry)
    : registry_(registry),
      scanTimeoutSec_(app::Settings::U8(app::SettingKey::ScanTimeout)),
      fast_(app::Settings::Flag(app::SettingKey::ScanFast)) {}

CScanThread::~CScanThread() = default;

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

    registry_.doneEvent_.Set();  // ready
    for (;;) {
        PumpAll();
        if (WaitEventOrMessage(registry_.requestEvent_, 10) !=
            platform::MessageQueue::WaitResult::Event) {
            continue;
        }
        {
            CriticalSectionGuard guard(registry_.lock_);
            command_ = registry_.command_;
        }
        if (command_ == LuminaireRegistry::kScan) {
            RunScan();
        } else if (command_ == LuminaireRegistry::kQuit) {
            break;
        }
    }

    // Destroy every luminaire, last first; each stops its thread and unpairs.
    while (!registry_.luminaires_.empty()) {
        registry_.luminaires_.pop_back();
    }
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
    registry_.doneEvent_.Set();
    return 0;
}

bool CScanThread::Cancelled() {
    return registry_.CancelRequested();
}

void CScanThread::DisconnectAll(bool clearFound) {
    auto& list = registry_.luminaires_;
    for (size_t i = list.size(); i-- > 0;) {
        list[i]->DisconnectLuminaire(&registry_);
        list[i]->selected = false;
        list[i]->connectedInScan = false;
        if (clearFound) {
            list[i]->foundInDiscovery = false;
        }
    }
}

void CScanThread::RunScan() {
    {
        CriticalSectionGuard guard(registry_.lock_);
        registry_.foundCount_ = 0;
    }
    DisconnectAll(true);
    if (!Cancelled()) {
        RunDiscovery();
    }
    registry_.radioFound_ = radio_.has_value();

    bool cancelled = Cancelled();
    auto& list = registry_.luminaires_;
    int connected = 0;
    for (const bool servicedPass : {false, true}) {
        for (size_t i = list.size(); i-- > 0 && !cancelled && connected < kMaxConnected;) {
            auto& lum = *list[i];
            if (!lum.foundInDiscovery || lum.serviced != servicedPass) {
                continue;
            }
            if (lum.ConnectLuminaire(&registry_)) {
                lum.connectedInScan = true;
                ++connected;
                CriticalSectionGuard guard(registry_.lock_);
                registry_.foundCount_ = connected;
            }
            cancelled = Cancelled();
        }
    }
    if (!cancelled) {
        for (size_t i = 0; i < list.size(); ++i) {
            list[i]->listIndex = static_cast<int>(i);
        }
    } else {
        DisconnectAll(false);
    }
    command_ = 0;
    registry_.doneEvent_.Set();
}

void CScanThread::RunDiscovery() {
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
    if (discovery_->Discovery(*radio_, scanTimeoutSec_, fast_) == wcl::WCL_E_SUCCESS) {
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
    discoveryRunning_ = false;
}

void CScanThread::OnDiscoveryComplete(const wcl::CwclBluetoothRadio& radio,
                                      const wcl::CwclBluetoothDevices* devices) {
    if (!discoveryRunning_) {
        return;
    }
    discoveryRunning_ = false;
    if (devices == nullptr) {
        return;
    }
    auto& list = registry_.luminaires_;
    for (int d = 0; d < devices->GetCount(); ++d) {
        const auto& device = devices->GetItems(d);
        uint32_t cod = 0;
        if (device.GetClassOfDevice(radio, cod) != wcl::WCL_E_SUCCESS || !IsLuminaireClass(cod) ||
            device.GetAddress().empty()) {
            continue;
        }
        CCommunicationLuminaire* lum = nullptr;
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i]->Address() == device.GetAddress()) {
                lum = list[i].get();
                break;
            }
        }
        if (lum == nullptr) {
            AnswerSink* window = nullptr;
            {
                CriticalSectionGuard guard(registry_.lock_);
                window = registry_.window_;
            }
            auto created = std::make_unique<CCommunicationLuminaire>(radio, device.GetAddress(),
                                                                     window, &registry_.boxes_);
            if (!created->StartThread()) {
                continue;
            }
            lum = created.get();
            list.push_back(std::move(created));
        }
        std::string name;
        if (device.GetName(radio, name) == wcl::WCL_E_SUCCESS) {
            lum->SetName(name);
        }
        lum->foundInDiscovery = true;
    }
}

}  // namespace lnk
