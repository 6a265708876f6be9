/*
 * Keeps a deque of callables under one mutex, plus a wake counter that Post and Wake both bump
 * before notifying. WaitEventOrMessage waits for that counter to change, so a Wake from an
 * AutoResetEvent observing this queue ends the wait without any message. Each thread's current
 * queue lives in a thread_local.
 */
#include "platform/MessageQueue.h"

#include <chrono>

#include "platform/AutoResetEvent.h"

namespace platform {

namespace {
thread_local MessageQueue* tCurrent = nullptr;
}

MessageQueue* MessageQueue::Current() {
    return tCurrent;
}

void MessageQueue::SetCurrent(MessageQueue* queue) {
    tCurrent = queue;
}

void MessageQueue::Post(Message message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
    ++wakes_;
    cv_.notify_all();
}

size_t MessageQueue::PumpAll() {
    std::deque<Message> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the queue under the lock and the batch runs outside it, so a message
        // can Post here without deadlock; what it posts waits for the next pump.
        batch.swap(messages_);
    }
    for (auto& message : batch) {
        message();
    }
    return batch.size();
}

bool MessageQueue::PumpOnce() {
    Message message;
    {
        std::lock_guard lock(mutex_);
        if (messages_.empty()) {
            return false;
        }
        message = std::move(messages_.front());
        messages_.pop_front();
    }
    message();
    return true;
}

bool MessageQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

void MessageQueue::Wake() {
    std::lock_guard lock(mutex_);
    ++wakes_;
    cv_.notify_all();
}

MessageQueue::WaitResult MessageQueue::WaitEventOrMessage(AutoResetEvent& event,
                                                          int64_t timeoutMs) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    event.SetObserver(this);
    WaitResult result = WaitResult::Timeout;
    for (;;) {
        uint64_t seen = 0;
        {
            std::lock_guard lock(mutex_);
            if (!messages_.empty()) {
                result = WaitResult::Message;
                break;
            }
            // seen is taken before the event check, so a Set or Post that lands between here and
            // the wait below changes wakes_ and is not missed.
            seen = wakes_;
        }
        // Never taken while holding our mutex: Set() holds the event's lock
        // while it wakes us.
        if (event.TryConsume()) {
            result = WaitResult::Event;
            break;
        }
        std::unique_lock lock(mutex_);
        // False only when the deadline passes with the counter unchanged; any wake loops back to
        // recheck the messages and the event.
        if (!cv_.wait_until(lock, deadline, [&] { return wakes_ != seen; })) {
            break;
        }
    }
    event.SetObserver(nullptr);
    return result;
}

bool MessageQueue::WaitMessage(int64_t timeoutMs) {
    std::unique_lock lock(mutex_);
    // Only the deque is tested, so a Wake with no message does not end this wait.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                        [this] { return !messages_.empty(); });
}

}  // namespace platform
