#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace lnk {

// The window message code of an asynchronous answer (WM_USER + 1).
inline constexpr uint32_t kAnswerMessage = 0x0401;

// lParam of an answer notification: success carries the answer's command in
// bits 0-7, its flags in bits 8-15 and bit 31; failure only the request's
// command.
constexpr uint32_t AnswerParam(bool ok, uint8_t command, uint8_t flags) {
    return ok ? (0x80000000u | (static_cast<uint32_t>(flags) << 8) | command) : command;
}

// Where communication threads post their asynchronous answers (the luminaire
// list). Called from communication threads; implementations must be
// thread-safe and must not block.
class AnswerSink {
public:
    virtual ~AnswerSink() = default;
    virtual void PostAnswer(int listIndex, uint32_t lParam) = 0;
};

// A sink that queues notifications, for tests and headless callers.
class QueuedAnswerSink final : public AnswerSink {
public:
    struct Notification {
        int listIndex;
        uint32_t lParam;
        bool operator==(const Notification&) const = default;
    };

    void PostAnswer(int listIndex, uint32_t lParam) override;
    // The oldest notification, waiting up to timeoutMs for one.
    std::optional<Notification> Take(int64_t timeoutMs);
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Notification> queue_;
};

}  // namespace lnk
