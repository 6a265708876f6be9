#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/EmulatedLuminaire.h"

namespace sim {

// Serves one emulated luminaire as a raw byte stream on a loopback TCP
// port, so the link can be tested through the TCP backend against a peer
// that is not in its own process space of objects.
class TcpLuminaireServer {
public:
    explicit TcpLuminaireServer(std::shared_ptr<EmulatedLuminaire> luminaire);
    ~TcpLuminaireServer();
    TcpLuminaireServer(const TcpLuminaireServer&) = delete;
    TcpLuminaireServer& operator=(const TcpLuminaireServer&) = delete;

    // The port listened on (127.0.0.1), or 0 when listening failed.
    uint16_t Port() const { return port_; }

private:
    void AcceptLoop();
    void Serve(int fd);
    void Flood(int fd, bool frames, int ms);

    std::shared_ptr<EmulatedLuminaire> luminaire_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace sim
