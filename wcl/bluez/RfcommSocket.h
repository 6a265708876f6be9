#pragma once

#include <string>

#include "wcl/bluez/LinkSocket.h"

namespace wcl::bluez {

// An RFCOMM socket of the kernel's Bluetooth stack. The channel comes from
// the connect params or, when they give none, from the device's SDP record
// of the requested service (the Serial Port service by default).
// Encryption or authentication asks for the medium security level: an
// encrypted link with a key from pairing; a PIN of four digits gives no
// stronger (man-in-the-middle protected) key.
class RfcommSocket final : public LinkSocket {
public:
    int Open(const ConnectParams& params) override;
    int Connect(int fd, const ConnectParams& params, const std::string& localAddress) override;
    ssize_t Read(int fd, uint8_t* buffer, size_t size) override;
    ssize_t Write(int fd, const uint8_t* bytes, size_t size) override;
    void Close(int fd) override;

    // The RFCOMM channel of `service` (a 128-bit UUID text; empty: Serial
    // Port) on the device, or -errno.
    static int FindChannel(const std::string& localAddress, const std::string& address,
                           const std::string& service);
};

}  // namespace wcl::bluez
