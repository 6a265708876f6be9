/*
 * Runs one luminaire's worker loop. Run keeps a link client on its own stack, waits on the request
 * channel for commands, pumps the thread's message queue so the client's callbacks fire, and hands
 * each command to RunCommand. A connect opens an encrypted, authenticated link and then reads the
 * luminaire's identity. Requests go through the transaction engine, which calls back into this
 * class to write frames, pump and wait. pending_ is shared by all these paths: the waits check it,
 * so a quit or disconnect that arrives during a connect ends that wait early.
 */
#include "link/CCommunicationThread.h"

#include <cstdio>

#include "app/Settings.h"
#include "link/AnswerSink.h"
#include "link/CCommunicationLuminaire.h"
#include "link/CancelSource.h"
#include "link/RequestChannel.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "wcl/CwclBluetoothDevice.h"

namespace lnk {

CCommunicationThread::CCommunicationThread(CCommunicationLuminaire& luminaire,
                                           RequestChannel& channel)
    : luminaire_(luminaire),
      channel_(channel),
      connectTimeoutMs_(app::Settings::ConnectTimeoutMs()),
      engine_(*this) {}

CCommunicationThread::~CCommunicationThread() = default;

int CCommunicationThread::Run() {
    wcl::CwclClient client;
    // client_ points at this stack object only while Run runs, and the connection methods
    // dereference it without a check, so they may be called only from inside this loop.
    client_ = &client;
    client.OnConnect = [](int) {};
    client.OnDisconnect = [this](int) {
        // The peer went away: the next connect must start from scratch.
        connected_ = false;
    };
    client.OnData = [this](const uint8_t* data, size_t length) {
        // Incoming bytes land in the engine's buffer as the queue is pumped.
        engine_.Buffer().Append(data, length);
    };
    window_ = luminaire_.Window();
    address_ = luminaire_.Address();
    radio_ = luminaire_.Radio();
    // Done is signalled only after these copies, so the thread is set up before it reports ready.
    channel_.Done();  // ready

    for (;;) {
        // A command taken during an earlier wait, inside OpenConnection or the engine, is still in
        // pending_. The channel is polled only when nothing is pending, and the 10 ms wait also
        // wakes on queued messages.
        if (pending_ == kCmdNone) {
            if (WaitEventOrMessage(channel_.RequestEvent(), 10) ==
                platform::MessageQueue::WaitResult::Event) {
                TakeCommand();
            }
        }
        // Pumping on every round delivers the client's disconnect and data callbacks even when no
        // command runs.
        PumpAll();
        const uint8_t command = pending_;
        if (command == kCmdQuit) {
            break;
        }
        if (command != kCmdNone) {
            // Cleared before running, so a command taken during RunCommand is neither lost nor run
            // twice.
            pending_ = kCmdNone;
            RunCommand(command);
        }
    }

    // On quit the link is closed and the pairing for this address on the chosen radio is removed.
    // One more pump delivers the close events, then the callbacks are unhooked before the stack
    // client goes away, and the quit is acknowledged.
    CloseConnection();
    if (radio_) {
        try {
            wcl::CwclBluetoothDevice device;
            device.SetAddress(address_);
            device.Unpair(*radio_);
        } catch (...) {
            // Removing the pairing is best effort on the way out.
        }
    }
    PumpAll();
    client.OnConnect = nullptr;
    client.OnDisconnect = nullptr;
    client.OnData = nullptr;
    client_ = nullptr;
    channel_.Done();
    return 0;
}

void CCommunicationThread::RunCommand(uint8_t command) {
    switch (command) {
        case kCmdConnect: {
            // Reset so that the third field of the connect result describes only this attempt:
            // true when the link came up but no identity was read.
            linkedWithoutIdentity_ = false;
            const bool ok = OpenConnection();
            channel_.CompleteConnect({ok, bootloader_, !ok && linkedWithoutIdentity_});
            break;
        }
        case kCmdDisconnect:
            CloseConnection();
            channel_.Done();
            break;
        case kCmdAsyncRequest:
        case kCmdSyncRequest:
            RunRequest(command);
            break;
        default:
            break;  // unknown commands are ignored
    }
}

void CCommunicationThread::RunRequest(uint8_t command) {
    // The request and its time-out are copied out before Done releases an asynchronous requester.
    const RequestChannel::Taken taken = channel_.TakeRequest();
    const Message& request = taken.request;
    if (command == kCmdAsyncRequest) {
        channel_.Done();  // the requester goes on at once
    }
    Message answer;
    const bool ok = engine_.Transact(request, taken.timeoutMs, answer);
    if (command == kCmdSyncRequest) {
        channel_.CompleteSync(ok, answer);
        return;
    }
    // The asynchronous answer is stored even when a newer command suppresses the notice below.
    channel_.StoreAsync(ok, answer);
    // A command that arrived meanwhile overtakes this answer: no notification.
    if (pending_ == kCmdNone && channel_.RequestEvent().TryConsume()) {
        TakeCommand();
    }
    // A success notice carries the answer's command and flags; a failure notice carries the
    // request's command with flags 0.
    if (pending_ == kCmdNone && window_ != nullptr) {
        window_->PostAnswer(
            ok ? AnswerNotice{luminaire_.listIndex, answer.Command(), answer.Flags(), true}
               : AnswerNotice{luminaire_.listIndex, request.Command(), 0, false});
    }
}

void CCommunicationThread::TakeCommand() {
    pending_ = channel_.TakeCommand();
}

bool CCommunicationThread::Cancelled() {
    // The cancel source's lock is taken alone, never under the channel's.
    CancelSource* cancel = channel_.Cancel();
    return cancel != nullptr && cancel->CancelRequested();
}

bool CCommunicationThread::OpenConnection() {
    // When the link is already up, this reports success at once and does not read the identity
    // again.
    if (connected_ && client_->GetState() == wcl::ClientState::Connected) {
        return true;  // the bootloader flag keeps its last value
    }
    if (Cancelled()) {
        CloseConnection();
        return false;
    }
    try {
        client_->SetTransport(0);
        auto& params = client_->GetBluetoothParams();
        params.SetAddress(address_);
        params.SetRadio(radio_.value_or(wcl::CwclBluetoothRadio()));
        params.SetEncryption(true);
        params.SetAuthentication(true);
        params.SetService(kSerialPortService);
        params.SetChannel(0);
        client_->SetConnectTimeout(connectTimeoutMs_);
        if (client_->Connect() != wcl::WCL_E_SUCCESS) {
            CloseConnection();
            return false;
        }
    } catch (...) {
        CloseConnection();
        return false;
    }
    // Connect may return while still connecting, so a cancel seen now only asks for Disconnect,
    // and the loop below waits until the state leaves Connecting.
    bool cancelled = Cancelled();
    if (cancelled) {
        client_->Disconnect();
    }
    while (client_->GetState() == wcl::ClientState::Connecting) {
        // Wakes as soon as the connect result is queued or a command arrives:
        // a quit or disconnect must not sit out the connect time-out.
        if (pending_ == kCmdNone) {
            WaitForWork(kConnectPollMs);
        } else {
            Queue().WaitMessage(kConnectPollMs);
        }
        PumpAll();
        // The first quit, disconnect or cancel seen while connecting asks for one Disconnect; the
        // command stays in pending_ for Run to execute afterwards.
        if (!cancelled && (pending_ == kCmdQuit || pending_ == kCmdDisconnect || Cancelled())) {
            cancelled = true;
            client_->Disconnect();
        }
    }
    if (cancelled) {
        CloseConnection();
        return false;
    }
    // Set before the identity exchange, so Connected(), which the engine can query, already
    // reports the link.
    connected_ = client_->GetState() == wcl::ClientState::Connected;
    if (!connected_) {
        CloseConnection();
        return false;
    }

    Message identity;
    if (!engine_.Transact(Message::Request('v'), TransactionEngine::kTimeoutMs, identity)) {
        linkedWithoutIdentity_ = true;
        CloseConnection();
        return false;
    }
    const auto data = identity.Data();
    if (data.size() < 7) {
        // Too short to name the program: no identity, no connection.
        linkedWithoutIdentity_ = true;
        CloseConnection();
        return false;
    }
    // The data starts with four text bytes naming the program, followed by three version bytes;
    // for example, version bytes 1, 2, 3 format as "1.02.03".
    const std::string kind = platform::CodePage::FieldToUtf8(data.first(4));
    char version[32];
    std::snprintf(version, sizeof version, "%d.%02d.%02d", data[4], data[5], data[6]);
    luminaire_.StoreIdentity(kind, version, data[4], data[5]);
    bootloader_ = kind == "BOOT" || (identity.Flags() & kFlagBootloader) != 0;
    return true;
}

void CCommunicationThread::CloseConnection() {
    // A close pumps the queue so the library can deliver its close event, and gives up with Abort
    // once Closing has lasted kCloseLimitMs (2000 ms).
    if (client_->GetState() != wcl::ClientState::Closed) {
        if (client_->GetState() != wcl::ClientState::Closing) {
            client_->Disconnect();
        }
        const int64_t start = platform::SteadyNowMs();
        while (client_->GetState() == wcl::ClientState::Closing) {
            if (platform::SteadyNowMs() - start >= kCloseLimitMs) {
                client_->Abort();  // the close event never came; start afresh
                break;
            }
            Queue().WaitMessage(TransactionEngine::kSliceMs);
            PumpAll();
        }
    }
    // Cleared in every case, including after Abort, so the next connect starts from scratch.
    connected_ = false;
}

bool CCommunicationThread::WriteFrame(std::span<const uint8_t> frame) {
    try {
        // Any library exception counts as a failed write for the engine.
        return client_->Write(frame) == wcl::WCL_E_SUCCESS;
    } catch (...) {
        return false;
    }
}

// A signalled request event moves the command into pending_, where the engine and OpenConnection
// see it.
void CCommunicationThread::WaitForWork(int64_t ms) {
    if (WaitEventOrMessage(channel_.RequestEvent(), ms) ==
        platform::MessageQueue::WaitResult::Event) {
        TakeCommand();
    }
}

// Waits only for queued messages and never takes a command.
void CCommunicationThread::WaitForEvent(int64_t ms) {
    Queue().WaitMessage(ms);
}

}  // namespace lnk
