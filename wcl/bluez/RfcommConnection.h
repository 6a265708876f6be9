#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "wcl/Backend.h"
#include "wcl/bluez/LinkSocket.h"

namespace wcl::bluez {

// One serial-port connection over a LinkSocket. A worker thread opens and
// connects without blocking the caller, then reads and hands every chunk to
// OnData until the peer goes away or Disconnect() is called; OnDisconnected
// follows exactly once. Destruction disconnects and joins the worker.
//
//   auto c = std::make_unique<RfcommConnection>(socket, params, "", sink);
//   c->Write(bytes);   // after OnConnectResult(WCL_E_SUCCESS)
class RfcommConnection final : public Connection {
public:
    RfcommConnection(std::shared_ptr<LinkSocket> socket, ConnectParams params,
                     std::string localAddress, std::shared_ptr<ConnectionSink> sink);
    ~RfcommConnection() override;
    RfcommConnection(const RfcommConnection&) = delete;
    RfcommConnection& operator=(const RfcommConnection&) = delete;

    int Write(std::span<const uint8_t> bytes) override;
    void Disconnect() override;

    // The library's result for a failed connect's errno.
    static int ConnectResultOf(int error);

private:
    void Run(const ConnectParams& params, const std::string& localAddress);
    int Open(const ConnectParams& params, const std::string& localAddress, int& fd);
    void Serve(int fd);

    std::shared_ptr<LinkSocket> socket_;
    std::shared_ptr<ConnectionSink> sink_;
    std::mutex writeMutex_;
    int fd_ = -1;  // under writeMutex_; -1 unless connected
    std::atomic<bool> closing_{false};
    int wake_[2] = {-1, -1};
    std::thread worker_;
};

}  // namespace wcl::bluez
