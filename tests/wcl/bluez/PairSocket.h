#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "wcl/bluez/LinkSocket.h"

namespace bluez_test {

// Stands where the RFCOMM socket would. Each Open hands over our end of a
// socketpair, the first one made up front; the test talks as the device
// through Peer() (the latest pair's).
// The look-up finds channel 1 and the connect succeeds at once unless the
// test scripts otherwise:
//  - `lookup`: what StartLookup returns (0: a look-up; -EBUSY, ...), and
//    `lookupBlocks`: the look-up's answer never comes, or `makeLookup`
//    makes one (a real SDP session over a socketpair);
//  - `connect`: Connect's result; -EINPROGRESS then ends as `pendingError`
//    says, and `neverCompletes` makes the socket never writable.
class PairSocket final : public wcl::bluez::LinkSocket {
public:
    PairSocket() {
        int fds[2] = {-1, -1};
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0) {
            first_ = fds[0];
            peer_ = fds[1];
            keep_.push_back(fds[1]);
        }
    }
    ~PairSocket() override {
        if (first_ >= 0) {
            close(first_);
        }
        for (int fd : keep_) {
            close(fd);
        }
    }

    int Peer() {
        std::lock_guard lock(mutex_);
        return peer_;
    }
    // Closes the device's end, as a device that goes away.
    void ClosePeer() {
        std::lock_guard lock(mutex_);
        std::erase(keep_, peer_);
        close(peer_);
        peer_ = -1;
    }

    int openResult = 0;                              // -errno to fail Open
    std::function<int()> lookup = [] { return 0; };  // StartLookup's result
    bool lookupBlocks = false;
    // Makes the look-up StartLookup hands out instead of the scripted one.
    std::function<std::unique_ptr<wcl::bluez::ChannelLookup>()> makeLookup;
    std::function<int()> connect = [] { return 0; };       // Connect's result
    std::function<int()> pendingError = [] { return 0; };  // after -EINPROGRESS
    bool neverCompletes = false;

    std::atomic<int> lookups{0};
    std::atomic<int> connects{0};

    int Open(const wcl::ConnectParams& p) override {
        std::lock_guard lock(mutex_);
        params_ = p;
        if (openResult < 0) {
            return openResult;
        }
        int fds[2] = {-1, -1};
        if (neverCompletes) {
            // A pipe's read end never polls writable while its writer lives.
            if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
                return -errno;
            }
            keep_.push_back(fds[1]);
            return fds[0];
        }
        if (first_ >= 0) {
            return std::exchange(first_, -1);  // handed over: the connection closes it
        }
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
            return -errno;
        }
        keep_.push_back(fds[1]);
        peer_ = fds[1];
        return fds[0];  // handed over: the connection closes it
    }
    int StartLookup(const wcl::ConnectParams&, const std::string&,
                    std::unique_ptr<wcl::bluez::ChannelLookup>& out) override {
        Enter();
        ++lookups;
        const int r = lookup();
        if (r < 0) {
            return r;
        }
        out = makeLookup ? makeLookup() : std::make_unique<Lookup>(!lookupBlocks);
        return 0;
    }
    int Connect(int, const wcl::ConnectParams& p, const std::string& local, int) override {
        Enter();
        {
            std::lock_guard lock(mutex_);
            localAddress_ = local;
            attempts_[p.address]++;
        }
        ++connects;
        return connect();
    }
    int PendingError(int) override { return pendingError(); }
    ssize_t Read(int fd, uint8_t* buffer, size_t size) override {
        return recv(fd, buffer, size, 0);
    }
    ssize_t Write(int fd, const uint8_t* bytes, size_t size) override {
        return send(fd, bytes, size, MSG_NOSIGNAL);
    }
    void Close(int fd) override { close(fd); }

    std::string LocalAddress() {
        std::lock_guard lock(mutex_);
        return localAddress_;
    }
    wcl::ConnectParams Params() {
        std::lock_guard lock(mutex_);
        return params_;
    }
    // Connect attempts per device address.
    std::map<std::string, int> Attempts() {
        std::lock_guard lock(mutex_);
        return attempts_;
    }
    // The connection's worker thread, once it looked up or connected.
    bool Worker(pthread_t& thread) {
        std::lock_guard lock(mutex_);
        thread = worker_;
        return hasWorker_;
    }

private:
    // A look-up whose answer is there at once, or never comes.
    class Lookup final : public wcl::bluez::ChannelLookup {
    public:
        explicit Lookup(bool answers) {
            if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) == 0 && answers) {
                const char b = 1;
                (void)!write(fds_[1], &b, 1);
            }
        }
        ~Lookup() override {
            for (int fd : fds_) {
                if (fd >= 0) {
                    close(fd);
                }
            }
        }
        int Fd() const override { return fds_[0]; }
        short Events() const override { return POLLIN; }
        int Step() override { return 1; }

    private:
        int fds_[2] = {-1, -1};
    };

    void Enter() {
        std::lock_guard lock(mutex_);
        worker_ = pthread_self();
        hasWorker_ = true;
    }

    std::mutex mutex_;
    std::vector<int> keep_;  // device ends and pipe writers, closed at the end
    int first_ = -1;         // our end of the first pair until an Open takes it
    int peer_ = -1;
    std::string localAddress_;
    wcl::ConnectParams params_;
    std::map<std::string, int> attempts_;
    pthread_t worker_{};
    bool hasWorker_ = false;
};

}  // namespace bluez_test
