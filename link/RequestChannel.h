#pragma once

#include <cstdint>

#include "link/Message.h"
#include "platform/AutoResetEvent.h"
#include "platform/CriticalSection.h"

namespace lnk {

class CancelSource;

// The hand-over between an owner (a luminaire, the registry) and its worker
// thread. The owner posts a command, with its request, and waits for the
// done event; the thread takes what is pending, runs it and completes it.
// The channel's own lock guards every field and is never held while the
// caller does anything else, so neither side takes another lock under it.
//
//   owner:  channel.Post(kCmdSyncRequest, &request, nullptr, 5000);
//           UiPump::WaitPumping(channel.DoneEvent());
//           channel.SyncAnswer(answer);
//   thread: WaitEventOrMessage(channel.RequestEvent(), 10) -> TakeCommand(),
//           TakeRequest(), ... CompleteSync(ok, answer);
class RequestChannel {
public:
    struct Taken {
        Message request;
        int64_t timeoutMs = 0;
    };
    struct ConnectOutcome {
        bool connected = false;
        bool bootloader = false;
        // The link came up but the luminaire didn't say which program runs.
        bool linkedWithoutIdentity = false;
    };

    RequestChannel() = default;
    RequestChannel(const RequestChannel&) = delete;
    RequestChannel& operator=(const RequestChannel&) = delete;

    // --- Owner side ---------------------------------------------------------
    // A command alone (quit, scan): the request, cancel source and time-out
    // last posted stay as they were.
    void Post(uint8_t command);
    // A command with its cancel source and time-out, and its request unless
    // `request` is null (connect, disconnect keep the last one).
    void Post(uint8_t command, const Message* request, CancelSource* cancel, int64_t timeoutMs);
    // Replaces the pending command without waking the thread: a cancel that
    // the running command polls through Command().
    void Amend(uint8_t command);
    [[nodiscard]] uint8_t Command() const;
    [[nodiscard]] ConnectOutcome Connected() const;
    // The answer of the last synchronous / asynchronous request; false (and
    // `answer` untouched) when that request failed.
    [[nodiscard]] bool SyncAnswer(Message& answer) const;
    [[nodiscard]] bool AsyncAnswer(Message& answer) const;

    // --- Thread side --------------------------------------------------------
    [[nodiscard]] uint8_t TakeCommand() const { return Command(); }
    [[nodiscard]] Taken TakeRequest() const;
    [[nodiscard]] CancelSource* Cancel() const;
    // Store the outcome and set the done event.
    void CompleteConnect(const ConnectOutcome& outcome);
    void CompleteSync(bool ok, const Message& answer);
    // Stores the outcome only: the requester went on when the request was taken.
    void StoreAsync(bool ok, const Message& answer);
    // Ready, taken, disconnected, scanned or ended: the owner may go on.
    void Done() { doneEvent_.Set(); }

    // The events, for the waits that also pump messages.
    platform::AutoResetEvent& RequestEvent() { return requestEvent_; }
    platform::AutoResetEvent& DoneEvent() { return doneEvent_; }

private:
    mutable platform::CriticalSection lock_;
    platform::AutoResetEvent requestEvent_;
    platform::AutoResetEvent doneEvent_;
    uint8_t command_ = 0;
    CancelSource* cancel_ = nullptr;
    int64_t timeoutMs_ = 0;
    Message request_;
    ConnectOutcome connect_;
    bool syncResult_ = false;
    Message syncAnswer_;
    bool asyncResult_ = false;
    Message asyncAnswer_;
};

}  // namespace lnk
