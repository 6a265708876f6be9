#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class MessageQueue;

// An event that releases exactly one waiter and then resets itself, the
// hand-off primitive between a thread's owner and the thread.
class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    // Waits up to timeoutMs; true when the event was set (and is now reset).
    [[nodiscard]] bool Wait(int64_t timeoutMs);
    void Wait();
    // Consumes the event if it is set; never blocks.
    [[nodiscard]] bool TryConsume();

private:
    friend class MessageQueue;
    void SetObserver(MessageQueue* queue);

    std::mutex mutex_;
    std::condition_variable cv_;
    bool set_ = false;
    MessageQueue* observer_ = nullptr;  // woken too, so a queue wait sees the event
};

}  // namespace platform
