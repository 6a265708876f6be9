#pragma once

#include <atomic>
#include <cstdint>

namespace app {

// A request to stop a running action, read by its steps between luminaire
// commands. The first request stops: no new luminaire and no new step is
// started, and a step that must not be cut (a configuration's write
// sequence, an upgrade past its first block) runs to its end. A second one
// abandons: even such a step ends at its next command, leaving the
// luminaire mid-step. Raise() is lock-free, so a signal handler may call it.
//
//   app::StopRequest stop;
//   for (int index : chosen) {
//       if (stop.Stopping()) break;
//       Work(index, stop);  // reads stop.Abandoning() inside what can't be cut
//   }
class StopRequest {
public:
    enum class Level : uint8_t { Running = 0, Stopping = 1, Abandoning = 2 };

    StopRequest() = default;
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // Moves one level up (Abandoning stays); the level reached.
    Level Raise();
    Level Current() const { return static_cast<Level>(level_.load()); }
    bool Stopping() const { return Current() != Level::Running; }
    bool Abandoning() const { return Current() == Level::Abandoning; }

    // A request nobody raises, for callers that can't be stopped.
    static const StopRequest& Never();

private:
    std::atomic<uint8_t> level_{0};
    static_assert(std::atomic<uint8_t>::is_always_lock_free);
};

}  // namespace app
