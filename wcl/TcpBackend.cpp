/*
 * Implements the backend over TCP: peers come from a fixed list, discovery reports that list from
 * a short-lived thread, and a connect creates a TcpConnection whose worker thread resolves the
 * host, connects with a time-out, then reads until closed. Every connect result and received block
 * reaches the ConnectionSink from that worker thread. A self-pipe lets Disconnect wake the worker
 * out of either of its polls, and writeMutex_ keeps Write apart from the worker closing the
 * socket.
 */
#include "wcl/TcpBackend.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <sstream>

#include "wcl/WclResult.h"

namespace wcl {

namespace {

// One TCP stream. A worker thread connects, then reads until closed.
class TcpConnection final : public Connection {
public:
    // The worker starts here, so the sink may be called before the caller has the object; if the
    // pipe cannot be made, both ends stay -1 and are skipped at close.
    TcpConnection(const TcpBackend::Peer& peer, int timeoutMs, std::shared_ptr<ConnectionSink> sink)
        : sink_(std::move(sink)) {
        if (pipe(wakePipe_) != 0) {
            wakePipe_[0] = wakePipe_[1] = -1;
        }
        worker_ = std::thread([this, peer, timeoutMs] { Run(peer, timeoutMs); });
    }

    // Wakes the worker, joins it, and only then closes the pipe, so the worker never polls a
    // closed descriptor.
    ~TcpConnection() override {
        Disconnect();
        if (worker_.joinable()) {
            worker_.join();
        }
        for (int fd : wakePipe_) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    int Write(std::span<const uint8_t> bytes) override {
        // Holding the mutex for the whole loop stops the worker from closing the socket between
        // the fd_ check and the last send; the loop covers partial sends, and MSG_NOSIGNAL turns a
        // closed peer into an error instead of SIGPIPE.
        std::lock_guard lock(writeMutex_);
        const int fd = fd_.load();
        if (fd < 0) {
            return WCL_E_NOT_CONNECTED;
        }
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return WCL_E_WRITE_FAILED;
            }
            sent += static_cast<size_t>(n);
        }
        return WCL_E_SUCCESS;
    }

    void Disconnect() override {
        // The exchange lets only the first call write the wake byte; later calls, including the
        // destructor's, do nothing.
        if (!closing_.exchange(true) && wakePipe_[1] >= 0) {
            const char b = 1;
            (void)!write(wakePipe_[1], &b, 1);
        }
    }

private:
    void Run(const TcpBackend::Peer& peer, int timeoutMs) {
        const int fd = Open(peer, timeoutMs);
        if (fd < 0) {
            // An open that fails after Disconnect is reported as a disconnect, not as a connect
            // failure.
            if (closing_) {
                sink_->OnDisconnected();
            } else {
                sink_->OnConnectResult(WCL_E_CONNECT_FAILED);
            }
            return;
        }
        // fd_ is set before OnConnectResult, so a Write made in answer to success finds the
        // socket.
        fd_ = fd;
        sink_->OnConnectResult(WCL_E_SUCCESS);
        uint8_t buffer[512];
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR) {
                break;
            }
            // The wake byte is never read, so once written it makes every later poll return at
            // once and ends the loop.
            if (closing_ || (fds[1].revents & POLLIN) != 0) {
                break;
            }
            if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                // 0 means the peer closed and below 0 an error; both end the loop, and each read
                // of up to 512 bytes reaches the sink as its own block.
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                sink_->OnData(std::vector<uint8_t>(buffer, buffer + n));
            }
        }
        {
            // Done under writeMutex_, so a concurrent Write either finishes first or sees -1 and
            // returns WCL_E_NOT_CONNECTED.
            std::lock_guard lock(writeMutex_);
            fd_ = -1;
            close(fd);
        }
        sink_->OnDisconnected();
    }

    int Open(const TcpBackend::Peer& peer, int timeoutMs) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        const std::string port = std::to_string(peer.port);
        if (getaddrinfo(peer.host.c_str(), port.c_str(), &hints, &list) != 0) {
            return -1;
        }
        int fd = -1;
        // Tries each resolved address until one connects or Disconnect is called; the non-blocking
        // connect returns EINPROGRESS, poll waits up to timeoutMs per address and can be cut short
        // by the wake pipe, and SO_ERROR then gives the connect's outcome.
        for (addrinfo* ai = list; ai != nullptr && fd < 0 && !closing_; ai = ai->ai_next) {
            fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK, ai->ai_protocol);
            if (fd < 0) {
                continue;
            }
            if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
                close(fd);
                fd = -1;
                continue;
            }
            pollfd fds[2] = {{fd, POLLOUT, 0}, {wakePipe_[0], POLLIN, 0}};
            int err = 0;
            socklen_t len = sizeof err;
            if (poll(fds, 2, timeoutMs) <= 0 || (fds[1].revents & POLLIN) != 0 ||
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
                close(fd);
                fd = -1;
            }
        }
        freeaddrinfo(list);
        if (fd >= 0) {
            const int flags = 1;
            // Sends each small write at once instead of holding it back to merge with later ones.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &flags, sizeof flags);
        }
        return fd;
    }

    std::shared_ptr<ConnectionSink> sink_;
    std::thread worker_;
    std::mutex writeMutex_;
    std::atomic<int> fd_{-1};
    std::atomic<bool> closing_{false};
    int wakePipe_[2] = {-1, -1};
};

}  // namespace

TcpBackend::TcpBackend(std::vector<Peer> peers) : peers_(std::move(peers)) {}

TcpBackend::~TcpBackend() {
    for (auto& t : discoveries_) {
        t.join();
    }
}

std::optional<std::vector<TcpBackend::Peer>> TcpBackend::ParsePeers(const std::string& text) {
    std::vector<Peer> peers;
    std::stringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        if (entry.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream parts(entry);
        std::string field;
        while (std::getline(parts, field, '|')) {
            fields.push_back(field);
        }
        if (fields.size() != 4) {
            return std::nullopt;
        }
        Peer peer;
        peer.address = fields[0];
        peer.name = fields[1];
        try {
            peer.classOfDevice = static_cast<uint32_t>(std::stoul(fields[2], nullptr, 0));
            // Splitting at the last colon keeps a host holding colons: "::1:7001" gives host
            // "::1".
            const size_t colon = fields[3].rfind(':');
            if (colon == std::string::npos) {
                return std::nullopt;
            }
            peer.host = fields[3].substr(0, colon);
            const unsigned long port = std::stoul(fields[3].substr(colon + 1));
            if (port == 0 || port > 65535) {
                return std::nullopt;
            }
            peer.port = static_cast<uint16_t>(port);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (peer.address.empty()) {
            return std::nullopt;
        }
        peers.push_back(peer);
    }
    return peers;
}

// Returns a pointer into peers_, which the shown code never changes after construction; with
// duplicate addresses the first wins.
const TcpBackend::Peer* TcpBackend::Find(const std::string& address) const {
    for (const auto& peer : peers_) {
        if (peer.address == address) {
            return &peer;
        }
    }
    return nullptr;
}

int TcpBackend::EnumRadios(std::vector<RadioInfo>& radios) {
    radios = {RadioInfo{0, 0}};
    return WCL_E_SUCCESS;
}

int TcpBackend::StartDiscovery(int radioId, uint8_t, bool, std::shared_ptr<DiscoverySink> sink) {
    if (radioId != 0) {
        return WCL_E_RADIO_NOT_FOUND;
    }
    std::vector<std::string> addresses;
    for (const auto& peer : peers_) {
        addresses.push_back(peer.address);
    }
    // Completion always comes from another thread, as from a radio.
    std::lock_guard lock(mutex_);
    // Time-out and fast mode are ignored; each call starts one thread that reports every listed
    // address with result 0, and the destructor joins them all.
    discoveries_.emplace_back([sink, addresses] { sink->OnDiscoveryComplete(0, addresses); });
    return WCL_E_SUCCESS;
}

void TcpBackend::TerminateDiscovery(int) {}

int TcpBackend::GetClassOfDevice(int, const std::string& address, uint32_t& cod) {
    const Peer* peer = Find(address);
    if (peer == nullptr) {
        return WCL_E_DEVICE_NOT_FOUND;
    }
    cod = peer->classOfDevice;
    return WCL_E_SUCCESS;
}

int TcpBackend::GetName(int, const std::string& address, std::string& name) {
    const Peer* peer = Find(address);
    if (peer == nullptr) {
        return WCL_E_DEVICE_NOT_FOUND;
    }
    name = peer->name;
    return WCL_E_SUCCESS;
}

// There is no pairing to undo; only checks that the address is listed.
int TcpBackend::Unpair(int, const std::string& address) {
    return Find(address) ? WCL_E_SUCCESS : WCL_E_DEVICE_NOT_FOUND;
}

int TcpBackend::OpenAuthenticator(int, std::shared_ptr<PairingSink>) {
    return WCL_E_SUCCESS;
}

void TcpBackend::CloseAuthenticator(int) {}

int TcpBackend::Connect(const ConnectParams& params, std::shared_ptr<ConnectionSink> sink,
                        std::unique_ptr<Connection>& connection) {
    const Peer* peer = Find(params.address);
    if (peer == nullptr) {
        return WCL_E_DEVICE_NOT_FOUND;
    }
    // Results reach the sink later, from the connection's own worker thread.
    connection = std::make_unique<TcpConnection>(*peer, params.timeoutMs, std::move(sink));
    return WCL_E_SUCCESS;
}

}  // namespace wcl
