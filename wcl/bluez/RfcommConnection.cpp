/*
 * Runs one RFCOMM serial connection on a worker thread that the constructor starts. Run() connects
 * through Connect(), which wraps the attempt in the pairing hooks, and through Open(), which opens
 * the socket, finds the channel with LookUpChannel() when the params give none, and waits for the
 * non-blocking connect. After that, Serve() reads until the link ends. Every wait also polls the
 * wake pipe, so Disconnect(), which sets closing_ and writes one byte, cuts any phase short.
 * Write() runs on the caller's thread and shares fd_ with the worker under writeMutex_.
 */
#include "wcl/bluez/RfcommConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "wcl/WclResult.h"

namespace wcl::bluez {

namespace {

// A write that can't go on for this long counts as failed: the radio has
// not taken a byte for seconds, so the link is gone in all but name.
constexpr int kWriteStallMs = 5000;
// Bytes per recv(). Each read reaches OnData as one vector of at most this size.
constexpr size_t kReadChunk = 512;
// The adapter is busy with the device (another look-up or a page): ask
// again after this long rather than at once.
constexpr auto kBusyRetry = std::chrono::milliseconds(100);

struct ErrnoResult {
    int error;
    int result;
};
// The kernel ends an outgoing RFCOMM connect whose authentication failed
// with ECONNREFUSED once the link's security step has run (a refused or
// missing key, a wrong PIN); failures on the ACL link itself come as EACCES
// or EKEYREJECTED. ECONNREFUSED of a connect without security is a plain
// refusal.
constexpr std::array<ErrnoResult, 7> kConnectResults = {{
    {ETIMEDOUT, WCL_E_CONNECT_TIMEOUT},
    {EACCES, WCL_E_AUTHENTICATION_FAILED},
    {EPERM, WCL_E_AUTHENTICATION_FAILED},
    {EKEYREJECTED, WCL_E_AUTHENTICATION_FAILED},
    {EAFNOSUPPORT, WCL_E_NOT_SUPPORTED},
    {EPROTONOSUPPORT, WCL_E_NOT_SUPPORTED},
    {EINVAL, WCL_E_INVALID_ARGUMENT},
}};

// Milliseconds until `until` for poll(): -1 without one, 0 once it passed.
int PollMs(std::optional<std::chrono::steady_clock::time_point> until) {
    if (!until) {
        return -1;
    }
    // Rounds up, so 1.2 ms left gives 2 ms. A time already past gives 0, and the result is capped
    // at INT32_MAX.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now())
            .count();
    return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, INT32_MAX));
}

}  // namespace

// If the pipe fails, wake_ stays at -1, and Open() then fails every connect with
// WCL_E_CONNECT_FAILED.
RfcommConnection::RfcommConnection(std::shared_ptr<LinkSocket> socket, ConnectParams params,
                                   std::string localAddress, std::shared_ptr<ConnectionSink> sink,
                                   std::weak_ptr<LinkPairing> pairing)
    : socket_(std::move(socket)), sink_(std::move(sink)), pairing_(std::move(pairing)) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_[0] = wake_[1] = -1;
    }
    // The params and the local address are moved into the lambda, so the worker owns its own
    // copies.
    worker_ = std::thread([this, params = std::move(params), local = std::move(localAddress)] {
        Run(params, local);
    });
}

RfcommConnection::~RfcommConnection() {
    // Disconnect comes first so the worker leaves whatever poll it is in. The pipe is closed only
    // after the join, because the worker polls it.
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

// For example, ECONNREFUSED gives WCL_E_AUTHENTICATION_FAILED when `secure` and
// WCL_E_CONNECT_FAILED otherwise. An errno not in the table, or ECANCELED, also gives
// WCL_E_CONNECT_FAILED.
int RfcommConnection::ConnectResultOf(int error, bool secure) {
    if (error == ECONNREFUSED) {
        return secure ? WCL_E_AUTHENTICATION_FAILED : WCL_E_CONNECT_FAILED;
    }
    for (const auto& entry : kConnectResults) {
        if (entry.error == error) {
            return entry.result;
        }
    }
    return WCL_E_CONNECT_FAILED;
}

int RfcommConnection::Write(std::span<const uint8_t> bytes) {
    // The lock is held for the whole write. Concurrent Writes therefore never interleave, and
    // Run() cannot close fd_ in the middle of one, since it closes under the same lock.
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
        // A send that took no bytes, or any error other than "would block", ends the write.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return WCL_E_WRITE_FAILED;
        }
        // The stall limit restarts at each "would block". A slow link that keeps taking bytes
        // never fails; only 5 s without room does.
        const auto until = Clock::now() + std::chrono::milliseconds(kWriteStallMs);
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
        int ready = 0;
        while ((ready = poll(fds, 2, PollMs(until))) < 0 && errno == EINTR) {
        }
        // A time-out, Disconnect()'s wake byte, or an error or hang-up on the socket all fail the
        // write. Bytes already sent stay sent.
        if (ready <= 0 || (fds[1].revents & POLLIN) != 0 ||
            (fds[0].revents & (POLLERR | POLLHUP)) != 0) {
            return WCL_E_WRITE_FAILED;
        }
    }
    return WCL_E_SUCCESS;
}

void RfcommConnection::Disconnect() {
    // exchange() lets only the first call write the byte. The byte is never read, so every later
    // poll on the pipe returns at once.
    if (!closing_.exchange(true) && wake_[1] >= 0) {
        const char b = 1;
        (void)!write(wake_[1], &b, 1);
    }
}

void RfcommConnection::Run(const ConnectParams& params, const std::string& localAddress) {
    int fd = -1;
    const int result = Connect(params, localAddress, fd);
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
        // fd_ is set before OnConnectResult, so a Write() made from inside that callback finds the
        // socket.
        std::lock_guard lock(writeMutex_);
        fd_ = fd;
    }
    sink_->OnConnectResult(WCL_E_SUCCESS);
    Serve(fd);
    {
        // Clearing and closing under the lock makes a Write() in progress finish before the fd is
        // closed.
        std::lock_guard lock(writeMutex_);
        fd_ = -1;
        socket_->Close(fd);
    }
    sink_->OnDisconnected();
}

int RfcommConnection::Connect(const ConnectParams& params, const std::string& localAddress,
                              int& fd) {
    const bool secure = params.encryption || params.authentication;
    // The pairing hooks are used only for a secure connect, and only while their owner still
    // exists; otherwise the connect is a plain Open().
    const auto pairing = secure ? pairing_.lock() : nullptr;
    if (!pairing) {
        return Open(params, localAddress, fd);
    }
    // A bond made before this connect may be one the device has lost.
    const bool bonded = pairing->Bonded(params.radioId, params.address);
    pairing->ConnectStarts(params.radioId, params.address);
    int result = Open(params, localAddress, fd);
    // The retry happens at most once, only when a bond existed before ConnectStarts, and not after
    // Disconnect().
    if (result == WCL_E_AUTHENTICATION_FAILED && bonded && !closing_) {
        pairing->ForgetBond(params.radioId, params.address);
        result = Open(params, localAddress, fd);
    }
    // Reached on every path after ConnectStarts, so pairing requests stop being answered whatever
    // the result.
    pairing->ConnectEnds(params.radioId, params.address);
    return result;
}

int RfcommConnection::Open(const ConnectParams& params, const std::string& localAddress, int& fd) {
    fd = -1;
    if (wake_[0] < 0) {
        return WCL_E_CONNECT_FAILED;
    }
    const bool secure = params.encryption || params.authentication;
    // A timeoutMs of 0 or less means no deadline. One deadline covers both the look-up and the
    // connect.
    const Deadline deadline =
        params.timeoutMs > 0 ? Deadline(Clock::now() + std::chrono::milliseconds(params.timeoutMs))
                             : std::nullopt;
    const int socket = socket_->Open(params);
    if (socket < 0) {
        return ConnectResultOf(-socket, secure);
    }
    // A Disconnect() that came before the socket opened still goes through the close at the end.
    int r = closing_ ? -ECANCELED : 0;
    int channel = params.channel;
    if (r == 0 && channel <= 0) {
        channel = LookUpChannel(params, localAddress, deadline);
        r = channel < 0 ? channel : 0;
    }
    // RFCOMM channels run from 1 to 30. A looked-up or given 31 becomes -EINVAL, that is,
    // WCL_E_INVALID_ARGUMENT.
    if (r == 0 && (channel < 1 || channel > 30)) {
        r = -EINVAL;
    }
    if (r == 0) {
        r = socket_->Connect(socket, params, localAddress, channel);
    }
    if (r == -EINPROGRESS) {
        r = WaitFor(socket, POLLOUT, deadline);
        if (r == 0) {
            // PendingError returns a positive errno, so it is negated to match the other steps.
            r = -socket_->PendingError(socket);
        }
    }
    // Catches a Disconnect() that raced a connect which had just finished.
    if (r == 0 && closing_) {
        r = -ECANCELED;
    }
    if (r != 0) {
        socket_->Close(socket);
        return ConnectResultOf(-r, secure);
    }
    fd = socket;
    return WCL_E_SUCCESS;
}

int RfcommConnection::LookUpChannel(const ConnectParams& params, const std::string& localAddress,
                                    Deadline deadline) {
    for (;;) {
        if (closing_) {
            return -ECANCELED;
        }
        std::unique_ptr<ChannelLookup> lookup;
        int r = socket_->StartLookup(params, localAddress, lookup);
        // The wait lasts 100 ms, or until the deadline if that comes sooner. With the deadline 1 s
        // away, the time-out is only the retry, so the loop asks again. With it 40 ms away, the
        // deadline passes and -ETIMEDOUT is returned.
        if (r == -EBUSY) {
            const Deadline retry = Clock::now() + kBusyRetry;
            r = WaitFor(-1, 0, deadline && *deadline < *retry ? deadline : retry);
            if (r == -ETIMEDOUT && !(deadline && Clock::now() >= *deadline)) {
                continue;
            }
            return r == 0 ? -EBUSY : r;
        }
        if (r < 0) {
            return r;
        }
        if (!lookup) {
            return -EIO;
        }
        // Step() returns the channel (positive) or -errno to end the wait, and 0 to wait again.
        // The lookup object is destroyed on return, which abandons it.
        while ((r = WaitFor(lookup->Fd(), lookup->Events(), deadline)) == 0) {
            if ((r = lookup->Step()) != 0) {
                return r;
            }
        }
        return r;
    }
}

int RfcommConnection::WaitFor(int fd, short events, Deadline until) {
    for (;;) {
        if (closing_) {
            return -ECANCELED;
        }
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, events, 0}};
        const int ready = poll(fds, fd >= 0 ? 2 : 1, PollMs(until));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;  // a signal for the process, not for this connect
            }
            return -errno;
        }
        // The wake byte is checked before the fd, so Disconnect() wins even when the fd is ready
        // too.
        if ((fds[0].revents & POLLIN) != 0) {
            return -ECANCELED;
        }
        // Errors and hang-ups count as ready, so the caller's PendingError() or Step() can report
        // them.
        if (fd >= 0 && (fds[1].revents & (events | POLLERR | POLLHUP)) != 0) {
            return 0;
        }
        // A poll() that returned 0 before the deadline, or a wake-up for other events, simply
        // loops.
        if (ready == 0 && until && Clock::now() >= *until) {
            return -ETIMEDOUT;
        }
    }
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
        // The wake pipe is checked before reading, so Disconnect() ends the loop even while data
        // is pending.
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
        // A read of 0 bytes means the peer closed the link.
        if (n <= 0) {
            return;  // the peer closed or the link broke
        }
        sink_->OnData(std::vector<uint8_t>(buffer, buffer + n));
    }
}

}  // namespace wcl::bluez
