/*
 * Main first blocks on the resume event, then installs the object's queue as the thread's current
 * queue, runs Run() and publishes the exit code. Run() is skipped when the destructor releases a
 * thread that was never resumed. finished_ is stored with release after exitCode_ and read with
 * acquire, so a caller that sees it finished also sees the code.
 */
#include "platform/WorkerThread.h"

#include <system_error>

#include "platform/Clock.h"
#include "platform/UiPump.h"

namespace platform {

WorkerThread::~WorkerThread() {
    if (thread_.joinable()) {
        // A thread never resumed must still be released to end.
        skipRun_ = true;
        resume_.Set();
        thread_.join();
    }
}

bool WorkerThread::Create() {
    if (thread_.joinable()) {
        return false;
    }
    try {
        thread_ = std::thread([this] { Main(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThread::Resume() {
    resume_.Set();
}

std::optional<int> WorkerThread::ExitCode() const {
    if (!finished_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    return exitCode_.load(std::memory_order_relaxed);
}

void WorkerThread::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void WorkerThread::JoinPumping() {
    // Polls the exit code rather than blocking in join, so the caller's own messages keep running
    // until Run() returns.
    while (!ExitCode()) {
        SleepRealMs(UiPump::kSliceMs);
        UiPump::PumpCaller();
    }
    Join();
}

void WorkerThread::Main() {
    resume_.Wait();
    MessageQueue::SetCurrent(&queue_);
    const int code = skipRun_ ? 0 : Run();
    MessageQueue::SetCurrent(nullptr);
    exitCode_.store(code, std::memory_order_relaxed);
    finished_.store(true, std::memory_order_release);
}

}  // namespace platform
