#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/MessageQueue.h"

namespace wcl {

// Carries events from backend threads onto the queue of the thread that
// made a library object. Closing the port (the object's destructor) stops
// delivery, also of events already queued.
class EventPort : public std::enable_shared_from_this<EventPort> {
public:
    static std::shared_ptr<EventPort> ForCurrentThread();

    void Post(std::function<void()> event);
    void Close();

private:
    struct Token {
        explicit Token() = default;
    };

public:
    EventPort(Token, platform::MessageQueue* queue) : queue_(queue) {}

private:
    std::mutex mutex_;
    platform::MessageQueue* queue_;
    bool open_ = true;
};

}  // namespace wcl
