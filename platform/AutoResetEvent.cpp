/*
 * A flag event. Set marks it, wakes one waiter and calls Wake on the registered queue. Each
 * successful wait or TryConsume clears it, so several Sets before a wait release only one.
 */
#include "platform/AutoResetEvent.h"

#include <chrono>

#include "platform/MessageQueue.h"

namespace platform {

void AutoResetEvent::Set() {
    std::lock_guard lock(mutex_);
    set_ = true;
    cv_.notify_one();
    // Woken under our lock so the observer cannot unregister (and vanish)
    // between reading the pointer and using it.
    if (observer_ != nullptr) {
        observer_->Wake();
    }
}

bool AutoResetEvent::Wait(int64_t timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // The predicate also covers a Set made before the wait, and spurious wakeups.
    if (!cv_.wait_until(lock, deadline, [this] { return set_; })) {
        return false;
    }
    set_ = false;
    return true;
}

void AutoResetEvent::Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
    set_ = false;
}

bool AutoResetEvent::TryConsume() {
    std::lock_guard lock(mutex_);
    const bool was = set_;
    set_ = false;
    return was;
}

void AutoResetEvent::SetObserver(MessageQueue* queue) {
    std::lock_guard lock(mutex_);
    observer_ = queue;
}

}  // namespace platform
