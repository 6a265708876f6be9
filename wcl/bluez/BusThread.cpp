/*
 * Owns one sd-bus connection and the thread that makes every use of it. Post() and At() put work
 * into a queue or a timer map under the mutex, then write a byte to the wake pipe so the thread's
 * poll() returns. Loop() runs the queued work and the due timers, lets sd-bus process pending
 * messages, and polls the pipe and the bus fd until the nearer of sd-bus's own deadline and the
 * next timer. Call() is Post() plus a wait on a promise. The destructor stops and joins the
 * thread, then runs the leftover work itself and closes the bus.
 */
#include "wcl/bluez/BusThread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <vector>

namespace wcl::bluez {

// An empty address opens the system bus. Otherwise the client connection is built step by step,
// and each step runs only while the previous one returned non-negative, so `error` keeps the first
// failure.
std::shared_ptr<BusThread> BusThread::Connect(const std::string& address, int& error) {
    sd_bus* bus = nullptr;
    if (address.empty()) {
        error = sd_bus_open_system(&bus);
    } else {
        error = sd_bus_new(&bus);
        if (error >= 0) {
            error = sd_bus_set_address(bus, address.c_str());
        }
        if (error >= 0) {
            error = sd_bus_set_bus_client(bus, 1);
        }
        if (error >= 0) {
            error = sd_bus_start(bus);
        }
    }
    if (error < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    // A successful step may leave a positive value in `error`, so it is reset to exactly 0.
    error = 0;
    return std::make_shared<BusThread>(Token{}, bus);
}

BusThread::BusThread(Token, sd_bus* bus) : bus_(bus) {
    // Without the pipe, Wake() does nothing and the loop wakes only on bus traffic or a time-out.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_[0] = wake_[1] = -1;
    }
    // The thread starts last, once bus_ and wake_ are set, because Loop() reads both at once.
    thread_ = std::thread([this] { Loop(); });
}

BusThread::~BusThread() {
    stop_ = true;
    Wake();
    if (thread_.joinable()) {
        if (OnBusThread()) {
            thread_.detach();  // the last owner let go inside a handler
        } else {
            thread_.join();
        }
    }
    // The thread has ended, so this one may use the bus now: work still
    // queued (replies, unrefs) runs, then what is written is flushed.
    std::deque<Work> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(work_);
        // Timers that have not fired are dropped without running.
        timers_.clear();
    }
    for (auto& work : left) {
        work(bus_);
    }
    sd_bus_flush_close_unref(bus_);
    for (int fd : wake_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void BusThread::Post(Work work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    Wake();
}

void BusThread::Call(const Work& work) {
    if (OnBusThread()) {
        work(bus_);
        return;
    }
    // `work` and `done` are captured by reference. They stay alive because this frame waits on the
    // future before it returns.
    std::promise<void> done;
    auto ran = done.get_future();
    Post([&work, &done](sd_bus* bus) {
        work(bus);
        done.set_value();
    });
    ran.wait();
}

// Ids start at 1 and only grow, so Cancel() of a timer that already ran erases nothing.
uint64_t BusThread::At(Clock::time_point when, Work work) {
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextTimer_++;
        timers_.emplace(id, std::make_pair(when, std::move(work)));
    }
    Wake();
    return id;
}

void BusThread::Cancel(uint64_t timer) {
    std::lock_guard lock(mutex_);
    timers_.erase(timer);
}

// The pipe is non-blocking. When it is full the write fails and is ignored, because the unread
// bytes already wake the loop.
void BusThread::Wake() {
    if (wake_[1] >= 0) {
        const char b = 1;
        (void)!write(wake_[1], &b, 1);
    }
}

// Due work is moved out under the lock and run after it is released, so that work can call At() or
// Cancel() without deadlocking on mutex_.
void BusThread::RunDueTimers() {
    std::vector<Work> due;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->second.first <= now) {
                due.push_back(std::move(it->second.second));
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& work : due) {
        work(bus_);
    }
}

// sd_bus_get_timeout gives an absolute CLOCK_MONOTONIC time in microseconds, and the wait is
// rounded up to whole milliseconds. For example, 2500 µs ahead gives (2500+999)/1000 = 3 ms. The
// nearest timer then lowers the wait if it comes sooner, and -1 means wait without limit.
int BusThread::PollTimeoutMs() {
    int64_t timeoutMs = -1;
    uint64_t usec = 0;
    if (sd_bus_get_timeout(bus_, &usec) > 0 && usec != UINT64_MAX) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t nowUsec = static_cast<uint64_t>(now.tv_sec) * 1000000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000u;
        timeoutMs = usec > nowUsec ? static_cast<int64_t>((usec - nowUsec + 999) / 1000) : 0;
    }
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    for (const auto& [id, timer] : timers_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(timer.first - now).count();
        const int64_t ms = left > 0 ? left : 0;
        if (timeoutMs < 0 || ms < timeoutMs) {
            timeoutMs = ms;
        }
    }
    return static_cast<int>(timeoutMs);
}

void BusThread::Loop() {
    bool busUsable = true;
    while (!stop_) {
        std::deque<Work> work;
        {
            std::lock_guard lock(mutex_);
            work.swap(work_);
        }
        for (auto& w : work) {
            w(bus_);
        }
        RunDueTimers();
        if (busUsable) {
            int r = 0;
            // sd_bus_process returns a positive value while it handled something, 0 once nothing
            // is left, and a negative value on failure.
            while ((r = sd_bus_process(bus_, nullptr)) > 0) {
            }
            // A dropped connection leaves the thread serving work only; the
            // calls made then fail with the bus's error.
            busUsable = r >= 0;
        }
        // When the bus is unusable, only the pipe is polled, because poll is given a count of 1.
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {-1, 0, 0}};
        if (busUsable) {
            fds[1].fd = sd_bus_get_fd(bus_);
            fds[1].events = static_cast<short>(sd_bus_get_events(bus_));
        }
        // This check stops the loop from going back into poll() after the destructor has set stop_
        // while work was running.
        if (stop_) {
            break;
        }
        if (poll(fds, fds[1].fd >= 0 ? 2 : 1, PollTimeoutMs()) < 0 && errno != EINTR) {
            // Keep serving: a caller in Call() waits for this thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Every Wake() leaves a byte in the pipe. Without draining it, the next poll() would
        // return at once, over and over.
        char drain[64];
        while (read(wake_[0], drain, sizeof drain) > 0) {
        }
    }
}

}  // namespace wcl::bluez
