#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "wcl/Backend.h"

namespace wcl::bluez {

// The byte stream under a serial-port connection, as the few calls the
// connection makes on a file descriptor. RfcommSocket is the real one;
// tests put one end of a socketpair here.
class LinkSocket {
public:
    virtual ~LinkSocket() = default;
    // A new non-blocking stream socket, set up for the params' security, or -errno.
    virtual int Open(const ConnectParams& params) = 0;
    // Starts connecting `fd` to the params' device through the adapter with
    // `localAddress` (empty: any): 0 when connected, -EINPROGRESS when the
    // result comes later (poll for writing, then SO_ERROR), or -errno. May
    // block while it looks up the channel.
    virtual int Connect(int fd, const ConnectParams& params, const std::string& localAddress) = 0;
    virtual ssize_t Read(int fd, uint8_t* buffer, size_t size) = 0;
    virtual ssize_t Write(int fd, const uint8_t* bytes, size_t size) = 0;
    virtual void Close(int fd) = 0;
};

}  // namespace wcl::bluez
