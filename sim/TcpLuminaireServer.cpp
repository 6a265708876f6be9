/*
 * Serves one EmulatedLuminaire over a loopback TCP port chosen by the system. The constructor sets
 * up a wake pipe and a listening socket, then starts the acceptor thread, which gives each
 * connection a worker thread of its own. Each worker gathers frames byte by byte, passes each
 * message to the luminaire and sends back the encoded answer carrying the request's sequence
 * number. Every poll also watches the pipe's read end, so the destructor can wake all threads at
 * once. If any setup step fails, port_ stays 0 and no thread starts.
 */
#include "sim/TcpLuminaireServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "link/FrameCodec.h"
#include "sim/FloodBytes.h"

namespace sim {

TcpLuminaireServer::TcpLuminaireServer(std::shared_ptr<EmulatedLuminaire> luminaire)
    : luminaire_(std::move(luminaire)) {
    if (pipe(wake_) != 0) {
        return;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) {
        return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads it back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd_, 4) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return;
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The wake byte is never read, so the pipe stays readable and every current or later poll in every
// thread returns at once.
TcpLuminaireServer::~TcpLuminaireServer() {
    stop_ = true;
    if (wake_[1] >= 0) {
        const char b = 1;
        (void)!write(wake_[1], &b, 1);
    }
    // The acceptor is joined before the workers, so workers_ cannot grow while it is being
    // iterated.
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    {
        std::lock_guard lock(mutex_);
        for (auto& worker : workers_) {
            worker.join();
        }
    }
    // File descriptors are closed only after all threads are gone, so none of them polls a closed
    // descriptor.
    for (int fd : {listenFd_, wake_[0], wake_[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void TcpLuminaireServer::AcceptLoop() {
    while (!stop_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // When the wake pipe fires, the loop goes back to check stop_ instead of accepting.
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN) != 0) {
            continue;
        }
        const int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) {
            continue;
        }
        const int one = 1;
        // Turns off send coalescing so that small answer frames go out at once.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        luminaire_->CountConnect();
        std::lock_guard lock(mutex_);
        // The worker owns fd from here on and closes it when it leaves Serve.
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void TcpLuminaireServer::Serve(int fd) {
    // The gatherer lives for the whole connection, so a frame split across recv calls is still
    // assembled.
    lnk::FrameCodec gatherer;
    uint8_t buffer[512];
    while (!stop_) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN) != 0) {
            break;
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (!gatherer.GatherAny(buffer[i])) {
                continue;
            }
            const auto request = gatherer.Result();
            const auto answer = luminaire_->Handle(request.message);
            if (!answer) {
                continue;
            }
            // A pending flood takes the place of the answer; the request gets no reply.
            if (const int floodMs = luminaire_->TakeFloodMs(); floodMs > 0) {
                Flood(fd, luminaire_->Faults().floodFrames, floodMs);
                continue;
            }
            // The answer carries the request's sequence number; MSG_NOSIGNAL turns a closed peer
            // into an error return instead of SIGPIPE.
            if (const auto frame = lnk::FrameCodec::Encode(answer->Bytes(), request.sequence)) {
                (void)!send(fd, frame->data(), frame->size(), MSG_NOSIGNAL);
            }
        }
    }
    close(fd);
}

void TcpLuminaireServer::Flood(int fd, bool frames, int ms) {
    const auto block = FloodBlock(frames);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // As fast as the stream takes it, until the time is up or the peer goes.
    while (!stop_ && std::chrono::steady_clock::now() < end) {
        pollfd out{fd, POLLOUT, 0};
        // The 10 ms poll timeout keeps the deadline checked even while the peer reads nothing.
        if (poll(&out, 1, 10) <= 0) {
            continue;  // the peer reads slower: wait, but watch the time
        }
        // EAGAIN only means the send buffer is full, so the flood retries; any other error ends
        // it.
        if (send(fd, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
            errno != EAGAIN) {
            return;
        }
    }
}

}  // namespace sim
