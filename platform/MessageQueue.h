#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

class AutoResetEvent;

// A thread's message queue: any thread posts, the owning thread pumps.
// Library events (data received, connect, pairing requests) travel as posted
// messages and run only when the owner pumps, so they run on the owner.
class MessageQueue {
public:
    using Message = std::function<void()>;

    MessageQueue() = default;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    void Post(Message message);
    // Runs every message queued now (not those they post themselves).
    // Returns the number run.
    size_t PumpAll();
    // Runs at most one message; true if one ran.
    bool PumpOnce();
    bool Empty() const;

    enum class WaitResult { Event, Message, Timeout };
    // Waits up to timeoutMs for `event` or for a message to arrive, returning
    // as soon as either happens. An event that fires is consumed; a message is
    // left queued for the caller to pump.
    WaitResult WaitEventOrMessage(AutoResetEvent& event, int64_t timeoutMs);
    // Waits up to timeoutMs for a message.
    bool WaitMessage(int64_t timeoutMs);

    // The queue of the calling thread, or nullptr on a thread without one.
    static MessageQueue* Current();
    static void SetCurrent(MessageQueue* queue);

private:
    friend class AutoResetEvent;
    void Wake();

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Message> messages_;
    uint64_t wakes_ = 0;
};

}  // namespace platform
