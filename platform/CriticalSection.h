#pragma once

#include <mutex>

namespace platform {

// The lock that guards a request block or a registry's command byte. It is
// held only for short copies, never across a call into the Bluetooth layer,
// a sleep or a wait.
class CriticalSection {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    // BasicLockable, so std::lock_guard and std::scoped_lock work on it.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::mutex mutex_;
};

using CriticalSectionGuard = std::lock_guard<CriticalSection>;

}  // namespace platform
