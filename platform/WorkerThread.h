#pragma once

#include <atomic>
#include <optional>
#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/MessageQueue.h"

namespace platform {

// A worker thread with its own message queue. It is created suspended so its
// owner can set it up, then resumed; the owner reads its exit code and joins
// it. Subclasses implement Run(), whose return value becomes the exit code.
//
//   auto t = std::make_unique<MyThread>();
//   t->Create();        // suspended
//   t->owner = this;
//   t->Resume();
//   ...
//   t->Join();
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // Joins the thread if the owner has not; a suspended thread is released
    // without running Run().
    virtual ~WorkerThread();

    // Starts the thread suspended. False if the system refuses a thread.
    [[nodiscard]] bool Create();
    void Resume();
    // The exit code once Run() has returned; empty while the thread runs.
    std::optional<int> ExitCode() const;
    void Join();
    // The owner's half of stopping: once the thread has been told to quit,
    // waits for Run() to return, polling every 10 ms and pumping the
    // caller's messages between polls, then joins. Waits on no event, so
    // another thread's wait on the owner's done event keeps its signal.
    void JoinPumping();

    MessageQueue& Queue() { return queue_; }

protected:
    virtual int Run() = 0;

    // Helpers for Run(): the thread's own queue.
    size_t PumpAll() { return queue_.PumpAll(); }
    bool PumpOnce() { return queue_.PumpOnce(); }
    MessageQueue::WaitResult WaitEventOrMessage(AutoResetEvent& event, int64_t timeoutMs) {
        return queue_.WaitEventOrMessage(event, timeoutMs);
    }

private:
    void Main();

    MessageQueue queue_;
    std::thread thread_;
    AutoResetEvent resume_;
    std::atomic<bool> skipRun_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> exitCode_{0};
};

}  // namespace platform
