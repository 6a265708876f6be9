#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "wcl/Backend.h"

namespace bluez_test {

// Records a connection's events as they come, from whatever thread.
class LinkRecorder final : public wcl::ConnectionSink {
public:
    void OnConnectResult(int result) override {
        std::lock_guard lock(mutex_);
        results_.push_back(result);
        cv_.notify_all();
    }
    void OnData(std::vector<uint8_t> bytes) override {
        std::lock_guard lock(mutex_);
        dataAfterDisconnect_ = dataAfterDisconnect_ || disconnects_ > 0;
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        cv_.notify_all();
    }
    void OnDisconnected() override {
        std::lock_guard lock(mutex_);
        ++disconnects_;
        cv_.notify_all();
    }

    // Waits (at most 10 s, so a fault fails instead of hanging) until `done`
    // holds for the recorder.
    template <class Done>
    bool WaitFor(Done done) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return done(*this); });
    }

    std::vector<int> Results() {
        std::lock_guard lock(mutex_);
        return results_;
    }
    std::vector<uint8_t> Data() {
        std::lock_guard lock(mutex_);
        return data_;
    }
    int Disconnects() {
        std::lock_guard lock(mutex_);
        return disconnects_;
    }
    bool DataAfterDisconnect() {
        std::lock_guard lock(mutex_);
        return dataAfterDisconnect_;
    }

    // For WaitFor's predicates, which run under the lock.
    size_t results() const { return results_.size(); }
    size_t bytes() const { return data_.size(); }
    int disconnects() const { return disconnects_; }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int> results_;
    std::vector<uint8_t> data_;
    int disconnects_ = 0;
    bool dataAfterDisconnect_ = false;
};

}  // namespace bluez_test
