#include "wcl/bluez/RfcommConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "wcl/WclResult.h"

namespace wcl::bluez {

namespace {

// A write that can't go on for this long counts as failed: the radio has
// not taken a byte for seconds, so the link is gone in all but name.
constexpr int kWriteStallMs = 5000;
constexpr size_t kReadChunk = 512;

struct ErrnoResult {
    int error;
    int result;
};
constexpr std::array<ErrnoResult, 8> kConnectResults = {{
    {ETIMEDOUT, WCL_E_CONNECT_TIMEOUT},
    {EACCES, WCL_E_AUTHENTICATION_FAILED},
    {EPERM, WCL_E_AUTHENTICATION_FAILED},
    {EKEYREJECTED, WCL_E_AUTHENTICATION_FAILED},
    {EAFNOSUPPORT, WCL_E_NOT_SUPPORTED},
    {EPROTONOSUPPORT, WCL_E_NOT_SUPPORTED},
    {EINVAL, WCL_E_INVALID_ARGUMENT},
    {ENOENT, WCL_E_CONNECT_FAILED},  // no serial-port service on the device
}};

}  // namespace

RfcommConnection::RfcommConnection(std::shared_ptr<LinkSocket> socket, ConnectParams params,
                                   std::string localAddress, std::shared_ptr<ConnectionSink> sink)
    : socket_(std::move(socket)), sink_(std::move(sink)) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_[0] = wake_[1] = -1;
    }
    worker_ = std::thread([this, params = std::move(params), local = std::move(localAddress)] {
        Run(params, local);
    });
}

RfcommConnection::~RfcommConnection() {
    Disconnect();
    if (worker_.joinable()) {
        worker_.join();
    }
    for (int fd : wake_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

int RfcommConnection::ConnectResultOf(int error) {
    for (const auto& entry : kConnectResults) {
        if (entry.error == error) {
            return entry.result;
        }
    }
    return WCL_E_CONNECT_FAILED;
}

int RfcommConnection::Write(std::span<const uint8_t> bytes) {
    std::lock_guard lock(writeMutex_);
    if (fd_ < 0 || closing_) {
        return WCL_E_NOT_CONNECTED;
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = socket_->Write(fd_, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return WCL_E_WRITE_FAILED;
        }
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, kWriteStallMs) <= 0 || (fds[1].revents & POLLIN) != 0 ||
            (fds[0].revents & (POLLERR | POLLHUP)) != 0) {
            return WCL_E_WRITE_FAILED;
        }
    }
    return WCL_E_SUCCESS;
}

void RfcommConnection::Disconnect() {
    if (!closing_.exchange(true) && wake_[1] >= 0) {
        const char b = 1;
        (void)!write(wake_[1], &b, 1);
    }
}

void RfcommConnection::Run(const ConnectParams& params, const std::string& localAddress) {
    int fd = -1;
    const int result = Open(params, localAddress, fd);
    if (result != WCL_E_SUCCESS) {
        // A connect that Disconnect() cancelled ends like a connection.
        if (closing_) {
            sink_->OnDisconnected();
        } else {
            sink_->OnConnectResult(result);
        }
        return;
    }
    {
        std::lock_guard lock(writeMutex_);
        fd_ = fd;
    }
    sink_->OnConnectResult(WCL_E_SUCCESS);
    Serve(fd);
    {
        std::lock_guard lock(writeMutex_);
        fd_ = -1;
        socket_->Close(fd);
    }
    sink_->OnDisconnected();
}

int RfcommConnection::Open(const ConnectParams& params, const std::string& localAddress, int& fd) {
    if (wake_[0] < 0) {
        return WCL_E_CONNECT_FAILED;
    }
    fd = socket_->Open(params);
    if (fd < 0) {
        return ConnectResultOf(-fd);
    }
    int r = closing_ ? -ECANCELED : socket_->Connect(fd, params, localAddress);
    if (r == -EINPROGRESS) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
        const int ready = poll(fds, 2, params.timeoutMs > 0 ? params.timeoutMs : -1);
        int error = 0;
        socklen_t len = sizeof error;
        if (ready == 0) {
            r = -ETIMEDOUT;
        } else if (ready < 0 || (fds[1].revents & POLLIN) != 0) {
            r = -ECANCELED;
        } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) {
            r = -errno;
        } else {
            r = -error;
        }
    }
    if (r == 0 && closing_) {
        r = -ECANCELED;
    }
    if (r != 0) {
        socket_->Close(fd);
        fd = -1;
        return ConnectResultOf(-r);
    }
    return WCL_E_SUCCESS;
}

void RfcommConnection::Serve(int fd) {
    uint8_t buffer[kReadChunk];
    while (!closing_) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (closing_ || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        const ssize_t n = socket_->Read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return;  // the peer closed or the link broke
        }
        sink_->OnData(std::vector<uint8_t>(buffer, buffer + n));
    }
}

}  // namespace wcl::bluez
