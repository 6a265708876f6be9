#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace wcl::bluez {

// One D-Bus connection and the thread that serves it. An sd-bus connection
// must only be used from one thread, so every use of it runs here: Call()
// runs a function on the bus thread and waits for it, Post() queues one,
// At() runs one later. Signal and method handlers added on the bus run here
// too, so the bus state needs no lock.
//
//   auto bus = BusThread::Connect("", error);   // the system bus
//   bus->Call([](sd_bus* b) { sd_bus_call_method(b, ...); });
class BusThread {
public:
    using Work = std::function<void(sd_bus*)>;
    using Clock = std::chrono::steady_clock;

    // Connects to the bus at `address` (a D-Bus address; empty: the system
    // bus). Null, with sd-bus's negative errno in `error`, when it can't.
    static std::shared_ptr<BusThread> Connect(const std::string& address, int& error);
    ~BusThread();
    BusThread(const BusThread&) = delete;
    BusThread& operator=(const BusThread&) = delete;

    void Post(Work work);
    // Runs `work` on the bus thread and returns when it has run; runs it at
    // once when called from the bus thread itself.
    void Call(const Work& work);
    // Runs `work` on the bus thread once `when` has come, unless cancelled.
    uint64_t At(Clock::time_point when, Work work);
    void Cancel(uint64_t timer);
    bool OnBusThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    struct Token {
        explicit Token() = default;
    };
    BusThread(Token, sd_bus* bus);

private:
    void Loop();
    void Wake();
    int PollTimeoutMs();
    void RunDueTimers();

    sd_bus* bus_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::deque<Work> work_;
    std::map<uint64_t, std::pair<Clock::time_point, Work>> timers_;
    uint64_t nextTimer_ = 1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace wcl::bluez
