#pragma once

#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>

#include <string>

#include "wcl/bluez/LinkSocket.h"

namespace wcl::bluez {

// An RFCOMM socket of the kernel's Bluetooth stack. The channel comes from
// the connect params or, when they give none, from the device's SDP record
// of the requested service (the Serial Port service by default), looked up
// over a non-blocking SDP session.
// Encryption or authentication asks for the medium security level: an
// encrypted link with a key from pairing; a PIN of four digits gives no
// stronger (man-in-the-middle protected) key.
class RfcommSocket final : public LinkSocket {
public:
    int Open(const ConnectParams& params) override;
    int StartLookup(const ConnectParams& params, const std::string& localAddress,
                    std::unique_ptr<ChannelLookup>& lookup) override;
    int Connect(int fd, const ConnectParams& params, const std::string& localAddress,
                int channel) override;
    int PendingError(int fd) override;
    ssize_t Read(int fd, uint8_t* buffer, size_t size) override;
    ssize_t Write(int fd, const uint8_t* bytes, size_t size) override;
    void Close(int fd) override;

    // The UUID to search for `service` (a 128-bit UUID text; empty: Serial
    // Port): UUIDs on the Bluetooth base in their shortest form, as devices
    // register them (small SDP servers match only that form). False for a
    // text that is no UUID.
    static bool SearchUuid(const std::string& service, uuid_t& uuid);
};

}  // namespace wcl::bluez
