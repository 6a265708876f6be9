#include "wcl/EventPort.h"

namespace wcl {

std::shared_ptr<EventPort> EventPort::ForCurrentThread() {
    return std::make_shared<EventPort>(Token{}, platform::MessageQueue::Current());
}

void EventPort::Post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    if (!open_ || queue_ == nullptr) {
        return;  // an object made on a thread without a queue gets no events
    }
    queue_->Post([self = shared_from_this(), event = std::move(event)] {
        {
            std::lock_guard lock(self->mutex_);
            if (!self->open_) {
                return;
            }
        }
        // Runs on the owning thread, which is also the only one that closes.
        event();
    });
}

void EventPort::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

}  // namespace wcl
