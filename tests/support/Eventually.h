#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// Polls `done` until it holds; false when `limit` passes first. For state
// another thread or process reaches in its own time.
//
//   EXPECT_TRUE(Eventually([&] { return boot.Running() == Program::Application; }));
inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testing_support
