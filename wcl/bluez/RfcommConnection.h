#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "wcl/Backend.h"
#include "wcl/bluez/LinkPairing.h"
#include "wcl/bluez/LinkSocket.h"

namespace wcl::bluez {

// One serial-port connection over a LinkSocket. A worker thread looks up
// the channel, connects without blocking the caller, then reads and hands
// every chunk to OnData until the peer goes away or Disconnect() is called;
// OnDisconnected follows exactly once. The connect time-out covers the
// look-up and the connect together, and Disconnect() ends either at once.
// A secure connect to a bonded device that fails authentication is taken
// for a bond the device lost: the bond goes and the connect is tried once
// more, pairing anew. Destruction disconnects and joins the worker.
//
//   auto c = std::make_unique<RfcommConnection>(socket, params, "", sink);
//   c->Write(bytes);   // after OnConnectResult(WCL_E_SUCCESS)
class RfcommConnection final : public Connection {
public:
    RfcommConnection(std::shared_ptr<LinkSocket> socket, ConnectParams params,
                     std::string localAddress, std::shared_ptr<ConnectionSink> sink,
                     std::weak_ptr<LinkPairing> pairing = {});
    ~RfcommConnection() override;
    RfcommConnection(const RfcommConnection&) = delete;
    RfcommConnection& operator=(const RfcommConnection&) = delete;

    int Write(std::span<const uint8_t> bytes) override;
    void Disconnect() override;

    // The library's result for a failed connect's errno; `secure`: the
    // connect asked for an authenticated, encrypted link.
    static int ConnectResultOf(int error, bool secure);

private:
    using Clock = std::chrono::steady_clock;
    using Deadline = std::optional<Clock::time_point>;

    void Run(const ConnectParams& params, const std::string& localAddress);
    int Connect(const ConnectParams& params, const std::string& localAddress, int& fd);
    int Open(const ConnectParams& params, const std::string& localAddress, int& fd);
    int LookUpChannel(const ConnectParams& params, const std::string& localAddress,
                      Deadline deadline);
    // Waits until `fd` is ready for `events`: 0, -ETIMEDOUT once `until` has
    // passed, -ECANCELED on Disconnect(), or -errno. A signal is neither.
    int WaitFor(int fd, short events, Deadline until);
    void Serve(int fd);

    std::shared_ptr<LinkSocket> socket_;
    std::shared_ptr<ConnectionSink> sink_;
    std::weak_ptr<LinkPairing> pairing_;
    std::mutex writeMutex_;
    int fd_ = -1;  // under writeMutex_; -1 unless connected
    std::atomic<bool> closing_{false};
    int wake_[2] = {-1, -1};
    std::thread worker_;
};

}  // namespace wcl::bluez
