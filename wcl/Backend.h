#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wcl {

// What a backend needs to open a serial-port connection.
struct ConnectParams {
    std::string address;
    int radioId = 0;
    bool encryption = false;
    bool authentication = false;
    std::string service;
    int channel = 0;
    int timeoutMs = 15000;
};

// Receives a connection's events. Backends call it from any thread; the
// library moves each event onto the owning thread's queue.
class ConnectionSink {
public:
    virtual ~ConnectionSink() = default;
    virtual void OnConnectResult(int result) = 0;
    virtual void OnData(std::vector<uint8_t> bytes) = 0;
    // Once per connection, after Disconnect() or when the peer goes away.
    virtual void OnDisconnected() = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual int Write(std::span<const uint8_t> bytes) = 0;
    // Starts closing (or cancels a connect in progress); OnDisconnected follows.
    virtual void Disconnect() = 0;
};

// Pairing requests raised by connections, answered by the process's authenticator.
class PairingSink {
public:
    virtual ~PairingSink() = default;
    virtual void OnPinRequest(const std::string& address,
                              std::function<void(std::string pin)> reply) = 0;
    virtual void OnAuthenticationRequest(
        const std::string& address, uint32_t passkey,
        std::function<void(bool accept, uint32_t passkey)> reply) = 0;
};

class DiscoverySink {
public:
    virtual ~DiscoverySink() = default;
    virtual void OnDiscoveryComplete(int radioId, std::vector<std::string> addresses) = 0;
};

struct RadioInfo {
    int id = 0;
    int api = 0;
};

// The radio world behind the library: the in-process emulated air, TCP
// peers, or real Bluetooth. Chosen once per process, never by link code.
class Backend {
public:
    virtual ~Backend() = default;

    virtual int EnumRadios(std::vector<RadioInfo>& radios) = 0;
    virtual int StartDiscovery(int radioId, uint8_t timeoutSec, bool fast,
                               std::shared_ptr<DiscoverySink> sink) = 0;
    virtual void TerminateDiscovery(int radioId) = 0;
    virtual int GetClassOfDevice(int radioId, const std::string& address, uint32_t& cod) = 0;
    virtual int GetName(int radioId, const std::string& address, std::string& name) = 0;
    virtual int Unpair(int radioId, const std::string& address) = 0;
    virtual int OpenAuthenticator(int radioId, std::shared_ptr<PairingSink> sink) = 0;
    virtual void CloseAuthenticator(int radioId) = 0;
    // Why no radio can be used, in the user's words ("the adapter is switched
    // off"), for the adapter message; empty when there is nothing to add.
    virtual std::string Problem() const { return {}; }
    // Starts connecting and returns at once; the result arrives through the sink.
    virtual int Connect(const ConnectParams& params, std::shared_ptr<ConnectionSink> sink,
                        std::unique_ptr<Connection>& connection) = 0;
};

// The process's backend. The program picks it at start (environment variable
// TARVEK_BT_BACKEND: "sim" or "tcp"); tests install their own air.
class Backends {
public:
    static std::shared_ptr<Backend> Current();
    static void Install(std::shared_ptr<Backend> backend);
};

}  // namespace wcl
