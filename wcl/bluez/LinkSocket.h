#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "wcl/Backend.h"

namespace wcl::bluez {

// A look-up of a service's RFCOMM channel on the device (SDP) that is under
// way: poll Fd() for Events(), then call Step(). Destruction abandons it.
class ChannelLookup {
public:
    virtual ~ChannelLookup() = default;
    virtual int Fd() const = 0;
    virtual short Events() const = 0;
    // The channel once known, 0 while the answer is still to come, or -errno
    // (-ENOENT: the device has no such service).
    virtual int Step() = 0;
};

// The byte stream under a serial-port connection, as the few calls the
// connection makes on a file descriptor. RfcommSocket is the real one;
// tests put stand-ins here. Nothing here blocks: the connection waits, so
// that its time-out and Disconnect() hold in every phase.
class LinkSocket {
public:
    virtual ~LinkSocket() = default;
    // A new non-blocking stream socket, set up for the params' security, or -errno.
    virtual int Open(const ConnectParams& params) = 0;
    // Starts looking up the channel of the params' service on their device,
    // through the adapter with `localAddress` (empty: any): 0 with `lookup`
    // set, or -errno (-EBUSY: the adapter is busy with the device; ask again
    // a little later).
    virtual int StartLookup(const ConnectParams& params, const std::string& localAddress,
                            std::unique_ptr<ChannelLookup>& lookup) = 0;
    // Starts connecting `fd` to `channel` on the params' device: 0 when
    // connected, -EINPROGRESS when the result comes later (poll for writing,
    // then PendingError), or -errno.
    virtual int Connect(int fd, const ConnectParams& params, const std::string& localAddress,
                        int channel) = 0;
    // How a connect that went on in the background ended: 0 or an errno.
    virtual int PendingError(int fd) = 0;
    virtual ssize_t Read(int fd, uint8_t* buffer, size_t size) = 0;
    virtual ssize_t Write(int fd, const uint8_t* bytes, size_t size) = 0;
    virtual void Close(int fd) = 0;
};

}  // namespace wcl::bluez
