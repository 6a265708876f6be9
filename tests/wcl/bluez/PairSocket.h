#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <string>

#include "wcl/bluez/LinkSocket.h"

namespace bluez_test {

// Stands where the RFCOMM socket would: the first Open hands over our end
// of a socketpair, Connect succeeds at once unless scripted otherwise. The test
// talks as the device through Peer().
class PairSocket final : public wcl::bluez::LinkSocket {
public:
    PairSocket() {
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0) {
            fds_[0] = fds_[1] = -1;
        }
    }
    ~PairSocket() override {
        for (int fd : fds_) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    int Peer() const { return fds_[1]; }
    // Closes the device's end, as a device that goes away.
    void ClosePeer() {
        close(fds_[1]);
        fds_[1] = -1;
    }

    int openResult = 0;                               // -errno to fail Open
    std::function<int()> connect = [] { return 0; };  // Connect's result
    std::string localAddress;                         // as Connect was given it
    wcl::ConnectParams params;

    int Open(const wcl::ConnectParams& p) override {
        std::lock_guard lock(mutex_);
        params = p;
        if (openResult < 0) {
            return openResult;
        }
        const int fd = fds_[0];  // handed over: the connection closes it
        fds_[0] = -1;
        return fd < 0 ? -EMFILE : fd;
    }
    int Connect(int, const wcl::ConnectParams&, const std::string& local) override {
        {
            std::lock_guard lock(mutex_);
            localAddress = local;
        }
        return connect();
    }
    ssize_t Read(int fd, uint8_t* buffer, size_t size) override {
        return recv(fd, buffer, size, 0);
    }
    ssize_t Write(int fd, const uint8_t* bytes, size_t size) override {
        return send(fd, bytes, size, MSG_NOSIGNAL);
    }
    void Close(int fd) override { close(fd); }

    std::string LocalAddress() {
        std::lock_guard lock(mutex_);
        return localAddress;
    }

private:
    std::mutex mutex_;
    int fds_[2] = {-1, -1};
};

}  // namespace bluez_test
