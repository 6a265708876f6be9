#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "link/Message.h"

namespace lnk {

// The notification of an asynchronous answer: which luminaire (its index in
// the registry), the command, the answer's flags and whether the exchange
// succeeded. A failed exchange carries the request's command and flags 0.
struct AnswerNotice {
    int listIndex = -1;
    uint8_t command = 0;
    uint8_t flags = 0;
    bool ok = false;

    // The answer came from the bootloader.
    bool Bootloader() const { return (flags & kFlagBootloader) != 0; }
    bool operator==(const AnswerNotice&) const = default;
};

// Where communication threads post their asynchronous answers (the luminaire
// list). Called from communication threads; implementations must be
// thread-safe and must not block.
class AnswerSink {
public:
    virtual ~AnswerSink() = default;
    virtual void PostAnswer(const AnswerNotice& notice) = 0;
};

// A sink that queues notifications, for tests and headless callers.
class QueuedAnswerSink final : public AnswerSink {
public:
    void PostAnswer(const AnswerNotice& notice) override;
    // The oldest notification, waiting up to timeoutMs for one.
    std::optional<AnswerNotice> Take(int64_t timeoutMs);
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<AnswerNotice> queue_;
};

}  // namespace lnk
