/*
 * Passes pairing requests from the backend to the handlers on the thread that built the
 * authenticator. Open registers a Sink that posts each request to that thread's EventPort. There
 * the handler fills in a PIN, or an accept flag and a passkey, and the reply goes back to the
 * backend. The radio can change only while the authenticator is closed. The destructor closes the
 * authenticator before closing the port.
 */
#include "wcl/CwclAuthenticator.h"

#include "wcl/Backend.h"
#include "wcl/EventPort.h"
#include "wcl/WclResult.h"

namespace wcl {

class CwclAuthenticator::Sink final : public PairingSink {
public:
    Sink(std::shared_ptr<EventPort> port, CwclAuthenticator* owner)
        : port_(std::move(port)), owner_(owner) {}

    void OnPinRequest(const std::string& address,
                      std::function<void(std::string pin)> reply) override {
        port_->Post([owner = owner_, address, reply = std::move(reply)] {
            // With no handler set, the reply is an empty PIN.
            std::string pin;
            if (owner->OnPINRequest) {
                owner->OnPINRequest(address, pin);
            }
            reply(pin);
        });
    }

    void OnAuthenticationRequest(const std::string& address, uint32_t passkey,
                                 std::function<void(bool, uint32_t)> reply) override {
        port_->Post([owner = owner_, address, passkey, reply = std::move(reply)] {
            uint32_t key = passkey;
            // With no handler set, the request is declined and the passkey is returned unchanged.
            bool accept = false;
            if (owner->OnAuthenticationRequest) {
                owner->OnAuthenticationRequest(address, key, accept);
            }
            reply(accept, key);
        });
    }

private:
    std::shared_ptr<EventPort> port_;
    CwclAuthenticator* owner_;
};

CwclAuthenticator::CwclAuthenticator() : port_(EventPort::ForCurrentThread()) {}

CwclAuthenticator::~CwclAuthenticator() {
    Close();
    port_->Close();
}

int CwclAuthenticator::SetRadio(const CwclBluetoothRadio& radio) {
    // Close uses radio_'s id, so changing radios while open would make it close a different radio
    // from the one opened.
    if (active_) {
        return WCL_E_WRONG_STATE;
    }
    radio_ = radio;
    return WCL_E_SUCCESS;
}

int CwclAuthenticator::Open() {
    const auto backend = Backends::Current();
    if (!backend) {
        return WCL_E_NOT_LOADED;
    }
    if (active_) {
        return WCL_E_WRONG_STATE;
    }
    const int result = backend->OpenAuthenticator(radio_.Id(), std::make_shared<Sink>(port_, this));
    // Any result other than success leaves the authenticator inactive, so Close then does nothing.
    active_ = result == WCL_E_SUCCESS;
    return result;
}

int CwclAuthenticator::Close() {
    if (!active_) {
        return WCL_E_SUCCESS;
    }
    // When no backend is installed any longer, only the flag is cleared.
    if (const auto backend = Backends::Current()) {
        backend->CloseAuthenticator(radio_.Id());
    }
    active_ = false;
    return WCL_E_SUCCESS;
}

}  // namespace wcl
