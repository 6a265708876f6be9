#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "wcl/CwclBluetoothRadio.h"
#include "wcl/WclResult.h"

namespace wcl {

class Connection;
class EventPort;

// Parameters of a Bluetooth serial-port connection.
class CwclBluetoothClientParams {
public:
    void SetAddress(const std::string& address) { address_ = address; }
    void SetRadio(const CwclBluetoothRadio& radio) { radio_ = radio; }
    void SetEncryption(bool on) { encryption_ = on; }
    void SetAuthentication(bool on) { authentication_ = on; }
    void SetService(const std::string& uuid) { service_ = uuid; }
    void SetChannel(int channel) { channel_ = channel; }

    const std::string& Address() const { return address_; }
    const CwclBluetoothRadio& Radio() const { return radio_; }
    bool Encryption() const { return encryption_; }
    bool Authentication() const { return authentication_; }
    const std::string& Service() const { return service_; }
    int Channel() const { return channel_; }

private:
    std::string address_;
    CwclBluetoothRadio radio_;
    bool encryption_ = false;
    bool authentication_ = false;
    std::string service_;
    int channel_ = 0;
};

// A client connection. Connect returns at once; the state moves on, and the
// events run, on the thread that made the client when it pumps its queue.
class CwclClient {
public:
    CwclClient();
    ~CwclClient();
    CwclClient(const CwclClient&) = delete;
    CwclClient& operator=(const CwclClient&) = delete;

    // 0 = Bluetooth, the only transport here.
    int SetTransport(int transport);
    CwclBluetoothClientParams& GetBluetoothParams() { return params_; }
    void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
    int Connect();
    // Starts closing; the state passes through Closing to Closed.
    int Disconnect();
    ClientState GetState() const { return state_.load(); }
    int Write(std::span<const uint8_t> bytes);
    // Gives up on a connection whose close never completes: the connection
    // is dropped, its late events are ignored, and the state is Closed.
    void Abort();

    // Received blocks a connection may have waiting in the owner's queue.
    // A peer that sends faster than the owner reads loses what is beyond,
    // counted here, instead of growing the queue without end.
    static constexpr int kMaxQueuedBlocks = 64;
    uint64_t DroppedBlocks() const;

    std::function<void(int result)> OnConnect;
    std::function<void(int reason)> OnDisconnect;
    std::function<void(const uint8_t* data, size_t length)> OnData;

private:
    class Sink;
    struct Backlog {
        std::atomic<int> queued{0};
        std::atomic<uint64_t> dropped{0};
    };
    void HandleConnectResult(int result);
    void HandleDisconnected();

    std::shared_ptr<EventPort> port_;
    std::shared_ptr<Backlog> backlog_ = std::make_shared<Backlog>();
    CwclBluetoothClientParams params_;
    int connectTimeoutMs_ = 15000;
    std::atomic<ClientState> state_{ClientState::Closed};
    std::unique_ptr<Connection> connection_;
    uint64_t generation_ = 0;  // events of an earlier connection are ignored
};

}  // namespace wcl
