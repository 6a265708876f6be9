#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "wcl/CwclBluetoothRadio.h"

namespace wcl {

class EventPort;

// Answers the pairing requests that connections raise, on the thread that
// made it, when that thread pumps its queue.
class CwclAuthenticator {
public:
    CwclAuthenticator();
    ~CwclAuthenticator();
    CwclAuthenticator(const CwclAuthenticator&) = delete;
    CwclAuthenticator& operator=(const CwclAuthenticator&) = delete;

    bool GetActive() const { return active_; }
    int SetRadio(const CwclBluetoothRadio& radio);
    int Open();
    int Close();

    // Handler sets the PIN to answer with.
    std::function<void(const std::string& address, std::string& pin)> OnPINRequest;
    // Handler sets accept and may change the passkey.
    std::function<void(const std::string& address, uint32_t& passkey, bool& accept)>
        OnAuthenticationRequest;

private:
    class Sink;
    std::shared_ptr<EventPort> port_;
    CwclBluetoothRadio radio_;
    bool active_ = false;
};

}  // namespace wcl
