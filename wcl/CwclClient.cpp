/*
 * Runs one client connection through the backend as a state machine of Closed, Connecting,
 * Connected and Closing, and delivers its events on the creating thread. Each Connect bumps a
 * generation number and gives it to a new Sink. Each posted event checks that number against the
 * client's current generation, so events from a connection replaced by Abort or a later Connect
 * are dropped. Data blocks pass through a shared backlog counter that caps how many are queued and
 * counts the ones turned away.
 */
#include "wcl/CwclClient.h"

#include "wcl/Backend.h"
#include "wcl/EventPort.h"

namespace wcl {

class CwclClient::Sink final : public ConnectionSink {
public:
    Sink(std::shared_ptr<EventPort> port, std::shared_ptr<Backlog> backlog, CwclClient* owner,
         uint64_t generation)
        : port_(std::move(port)),
          backlog_(std::move(backlog)),
          owner_(owner),
          generation_(generation) {}

    void OnConnectResult(int result) override {
        port_->Post([o = owner_, g = generation_, result] {
            if (o->generation_ == g) {
                o->HandleConnectResult(result);
            }
        });
    }
    void OnData(std::vector<uint8_t> bytes) override {
        // fetch_add returns the count before this block. At the cap the increment is undone and
        // the block is dropped and counted for DroppedBlocks.
        if (backlog_->queued.fetch_add(1) >= kMaxQueuedBlocks) {
            backlog_->queued.fetch_sub(1);
            backlog_->dropped.fetch_add(1);
            return;
        }
        port_->Post([o = owner_, g = generation_, b = backlog_, bytes = std::move(bytes)] {
            // The slot is released when the task runs, even when the block is then ignored because
            // the generation changed or the client is no longer Connected.
            b->queued.fetch_sub(1);
            if (o->generation_ == g && o->state_ == ClientState::Connected && o->OnData) {
                o->OnData(bytes.data(), bytes.size());
            }
        });
    }
    void OnDisconnected() override {
        port_->Post([o = owner_, g = generation_] {
            if (o->generation_ == g) {
                o->HandleDisconnected();
            }
        });
    }

private:
    std::shared_ptr<EventPort> port_;
    std::shared_ptr<Backlog> backlog_;
    CwclClient* owner_;
    uint64_t generation_;
};

CwclClient::CwclClient() : port_(EventPort::ForCurrentThread()) {}

CwclClient::~CwclClient() {
    port_->Close();
    if (connection_) {
        connection_->Disconnect();
    }
}

int CwclClient::SetTransport(int transport) {
    // Only transport 0 is accepted.
    return transport == 0 ? WCL_E_SUCCESS : WCL_E_NOT_SUPPORTED;
}

int CwclClient::Connect() {
    const auto backend = Backends::Current();
    if (!backend) {
        return WCL_E_NOT_LOADED;
    }
    if (state_ != ClientState::Closed) {
        return WCL_E_WRONG_STATE;
    }
    ConnectParams p;
    p.address = params_.Address();
    p.radioId = params_.Radio().Id();
    p.encryption = params_.Encryption();
    p.authentication = params_.Authentication();
    p.service = params_.Service();
    p.channel = params_.Channel();
    p.timeoutMs = connectTimeoutMs_;
    // The generation is bumped before the sink is made, so the sink carries the new number and
    // events from earlier sinks fail the check.
    ++generation_;
    state_ = ClientState::Connecting;
    const int result = backend->Connect(
        p, std::make_shared<Sink>(port_, backlog_, this, generation_), connection_);
    // When the backend refuses to start, the client returns to Closed with no connection.
    if (result != WCL_E_SUCCESS) {
        connection_.reset();
        state_ = ClientState::Closed;
    }
    return result;
}

int CwclClient::Disconnect() {
    const ClientState state = state_;
    // Repeated calls change nothing; the state reaches Closed only when the disconnect event, or a
    // failed connect result, comes back.
    if (state == ClientState::Closed || state == ClientState::Closing) {
        return WCL_E_SUCCESS;
    }
    state_ = ClientState::Closing;
    if (connection_) {
        connection_->Disconnect();
    }
    return WCL_E_SUCCESS;
}

int CwclClient::Write(std::span<const uint8_t> bytes) {
    if (state_ != ClientState::Connected || !connection_) {
        return WCL_E_NOT_CONNECTED;
    }
    return connection_->Write(bytes);
}

void CwclClient::Abort() {
    // Abort closes at once with no callback, and the generation bump makes every event still
    // queued for the old connection be ignored.
    ++generation_;
    connection_.reset();
    state_ = ClientState::Closed;
}

uint64_t CwclClient::DroppedBlocks() const {
    return backlog_->dropped.load();
}

void CwclClient::HandleConnectResult(int result) {
    if (state_ == ClientState::Closing && result != WCL_E_SUCCESS) {
        // Cancelled while the connect failed: no disconnect event follows a
        // link that never came up, so the failure completes the close.
        connection_.reset();
        state_ = ClientState::Closed;
        return;
    }
    if (state_ != ClientState::Connecting) {
        return;  // cancelled meanwhile; the disconnect event closes it
    }
    if (result == WCL_E_SUCCESS) {
        state_ = ClientState::Connected;
    } else {
        connection_.reset();
        state_ = ClientState::Closed;
    }
    // OnConnect fires for success and failure alike, after the state has been updated, so the
    // handler sees Connected or Closed.
    if (OnConnect) {
        OnConnect(result);
    }
}

void CwclClient::HandleDisconnected() {
    // Closing counts as up, so a close ending here always reports OnDisconnect(0); a disconnect
    // that arrives while still Connecting closes without a callback.
    const bool wasUp = state_ == ClientState::Connected || state_ == ClientState::Closing;
    connection_.reset();
    state_ = ClientState::Closed;
    if (wasUp && OnDisconnect) {
        OnDisconnect(0);
    }
}

}  // namespace wcl
