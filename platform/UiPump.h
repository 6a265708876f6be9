#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class AutoResetEvent;

// The one helper for blocking waits of a thread that must keep its messages
// moving. On a worker thread it pumps that thread's own queue, waking at once
// when a message arrives; on the user-interface thread it waits in 10 ms
// slices and runs the installed UI pump between slices (none installed: a
// plain wait).
class UiPump {
public:
    using Pump = std::function<void()>;

    // Installs the UI thread's pump (the Qt application does); empty removes it.
    static void Install(Pump pump);

    // Waits until `event` is set, pumping between slices.
    static void WaitPumping(AutoResetEvent& event);
    // As above with a limit; false on timeout.
    [[nodiscard]] static bool WaitPumping(AutoResetEvent& event, int64_t timeoutMs);
    // Runs pending messages of the calling thread once (its queue or the UI pump).
    static void PumpCaller();

    static constexpr int64_t kSliceMs = 10;
};

}  // namespace platform
