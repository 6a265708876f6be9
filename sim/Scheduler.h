#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace sim {

// The air's own thread: runs tasks at their due time (real milliseconds), in
// order of time and then of posting. Everything the emulated luminaires do
// happens here, never on the caller's thread.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Post(std::function<void()> task) { PostIn(0, std::move(task)); }
    // Microsecond delay: latency figures are checked to a few percent.
    void PostIn(int64_t delayUs, std::function<void()> task);
    // At a moment computed beforehand: tasks due at the same moment run in
    // the order they were posted, whatever the time it took to post them.
    void PostAt(std::chrono::steady_clock::time_point due, std::function<void()> task);

private:
    struct Task {
        std::chrono::steady_clock::time_point due;
        uint64_t order;
        std::function<void()> run;
        bool operator>(const Task& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    void Main();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::priority_queue<Task, std::vector<Task>, std::greater<>> tasks_;
    uint64_t next_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace sim
