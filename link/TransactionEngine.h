#pragma once

#include <cstdint>
#include <span>

#include "link/FrameCodec.h"
#include "link/Message.h"
#include "link/ReceiveBuffer.h"

namespace lnk {

// Thread commands, the byte of a luminaire's request block.
enum ThreadCommand : uint8_t {
    kCmdNone = 0,
    kCmdQuit = 1,
    kCmdConnect = 4,
    kCmdDisconnect = 5,
    kCmdAsyncRequest = 6,
    kCmdSyncRequest = 7,
};

// A command that ends a wait for an answer at once.
constexpr bool Interrupts(uint8_t command) {
    return command == kCmdQuit || command == kCmdDisconnect || command == kCmdAsyncRequest;
}

// What the engine needs from the communication thread that runs it.
class TransactionHost {
public:
    virtual ~TransactionHost() = default;
    virtual bool Connected() const = 0;
    // Writes one frame; false on an error or an exception of the library.
    virtual bool WriteFrame(std::span<const uint8_t> frame) = 0;
    // Delivers one queued library event (OnData fills the receive buffer).
    virtual bool PumpOnce() = 0;
    // Waits up to ms for the owner's request event or a queued event; when
    // the request event fires, the new command becomes the pending one.
    virtual void WaitForWork(int64_t ms) = 0;
    // Waits up to ms for a queued event only (a command is already pending).
    virtual void WaitForEvent(int64_t ms) = 0;
    virtual uint8_t PendingCommand() const = 0;
};

// Runs one request to the luminaire and returns its answer: the exchange
// with up to three attempts in 150 ms windows, busy repetition and
// background polling with 'A'. Runs only on the thread that owns the link.
class TransactionEngine {
public:
    static constexpr int64_t kTimeoutMs = 5000;
    static constexpr int64_t kWindowMs = 150;
    static constexpr int64_t kBusySleepMs = 100;
    static constexpr int64_t kSliceMs = 10;
    static constexpr int kAttempts = 3;

    explicit TransactionEngine(TransactionHost& host) : host_(host) {}

    // The answer that ended the transaction (for background work, the last
    // answer to 'A'). False on failure; `answer` is then left as it was.
    [[nodiscard]] bool Transact(const Message& request, int64_t timeoutMs, Message& answer);
    // One request/answer exchange under one sequence number.
    [[nodiscard]] bool Exchange(const Message& request, Message& answer);
    // The next received byte, pumping the queue once when none is left.
    std::optional<uint8_t> NextByte();

    ReceiveBuffer& Buffer() { return rx_; }

private:
    bool Receive(uint8_t sequence, Message& answer);
    // Sleeps ms in slices; false if an interrupting command arrived.
    bool Pause(int64_t ms);

    TransactionHost& host_;
    ReceiveBuffer rx_;
    FrameCodec gatherer_;
};

}  // namespace lnk
