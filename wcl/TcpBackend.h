#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wcl/Backend.h"

namespace wcl {

// Luminaires reached as raw byte streams over TCP: an external emulator, or a
// serial port bridged to TCP. The peers are listed up front, one per entry:
//
//   address|name|class of device|host:port ; ...
//   "00:11:22:33:44:55|Lamp 1|0x0800E8|127.0.0.1:7001;..."
//
// Discovery reports the listed peers; connecting opens the socket. There is
// one radio (API 0) and no pairing.
class TcpBackend final : public Backend {
public:
    struct Peer {
        std::string address;
        std::string name;
        uint32_t classOfDevice = 0;
        std::string host;
        uint16_t port = 0;
    };

    explicit TcpBackend(std::vector<Peer> peers);
    ~TcpBackend() override;

    // Parses the list format above; empty optional on a malformed entry.
    static std::optional<std::vector<Peer>> ParsePeers(const std::string& text);

    int EnumRadios(std::vector<RadioInfo>& radios) override;
    int StartDiscovery(int radioId, uint8_t timeoutSec, bool fast,
                       std::shared_ptr<DiscoverySink> sink) override;
    void TerminateDiscovery(int radioId) override;
    int GetClassOfDevice(int radioId, const std::string& address, uint32_t& cod) override;
    int GetName(int radioId, const std::string& address, std::string& name) override;
    int Unpair(int radioId, const std::string& address) override;
    int OpenAuthenticator(int radioId, std::shared_ptr<PairingSink> sink) override;
    void CloseAuthenticator(int radioId) override;
    int Connect(const ConnectParams& params, std::shared_ptr<ConnectionSink> sink,
                std::unique_ptr<Connection>& connection) override;

private:
    const Peer* Find(const std::string& address) const;

    std::vector<Peer> peers_;
    std::mutex mutex_;
    std::vector<std::thread> discoveries_;
};

}  // namespace wcl
