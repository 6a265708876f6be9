/*
 * Communication threads append notices under the mutex and wake every waiter; a consumer takes
 * them oldest first, giving up after a time limit.
 */
#include "link/AnswerSink.h"

#include <chrono>

namespace lnk {

void QueuedAnswerSink::PostAnswer(const AnswerNotice& notice) {
    std::lock_guard lock(mutex_);
    queue_.push_back(notice);
    cv_.notify_all();
}

std::optional<AnswerNotice> QueuedAnswerSink::Take(int64_t timeoutMs) {
    std::unique_lock lock(mutex_);
    // The predicate rechecks the queue after each wake, so a spurious wake never pops from an
    // empty deque; a timeout with nothing queued returns nullopt.
    if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return !queue_.empty(); })) {
        return std::nullopt;
    }
    const AnswerNotice n = queue_.front();
    queue_.pop_front();
    return n;
}

size_t QueuedAnswerSink::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace lnk
