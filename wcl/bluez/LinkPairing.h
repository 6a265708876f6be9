#pragma once

#include <string>

namespace wcl::bluez {

// The pairing side of a connect, as the connection needs it: BlueZ answers
// pairing requests through our agent only while a connect to that device is
// under way, and a bond the device no longer knows must go before pairing
// can happen again. BluezBackend serves it; a connection without one (tests)
// just connects.
class LinkPairing {
public:
    virtual ~LinkPairing() = default;
    // Between these two, pairing requests for the device are answered.
    virtual void ConnectStarts(int radioId, const std::string& address) = 0;
    virtual void ConnectEnds(int radioId, const std::string& address) = 0;
    // BlueZ holds a bond (a link key) for the device.
    virtual bool Bonded(int radioId, const std::string& address) = 0;
    // Removes the device and its bond.
    virtual void ForgetBond(int radioId, const std::string& address) = 0;
};

}  // namespace wcl::bluez
