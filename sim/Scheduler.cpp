/*
 * Runs posted tasks on one worker thread, earliest due time first and posting order among equal
 * times. Posters push under the mutex and notify; Main sleeps until the earliest due time or a new
 * post, and destruction sets stop_ and joins, dropping tasks still queued.
 */
#include "sim/Scheduler.h"

namespace sim {

// thread_ is the last member, so the mutex, queue and flag exist before Main starts.
Scheduler::Scheduler() : thread_([this] { Main(); }) {}

Scheduler::~Scheduler() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void Scheduler::PostIn(int64_t delayUs, std::function<void()> task) {
    PostAt(std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs), std::move(task));
}

void Scheduler::PostAt(std::chrono::steady_clock::time_point due, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push(Task{due, next_++, std::move(task)});
    }
    cv_.notify_all();
}

void Scheduler::Main() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (tasks_.empty()) {
            cv_.wait(lock);
            continue;
        }
        const auto due = tasks_.top().due;
        if (std::chrono::steady_clock::now() < due) {
            cv_.wait_until(lock, due);
            continue;
        }
        // The function is moved out before pop and run unlocked, so a task can post more work
        // without deadlocking.
        auto run = std::move(const_cast<Task&>(tasks_.top()).run);
        tasks_.pop();
        lock.unlock();
        run();
        lock.lock();
    }
}

}  // namespace sim
