#pragma once

#include <functional>
#include <thread>

#include "app/StopRequest.h"

namespace cli {

// Turns SIGINT, SIGTERM and SIGHUP into steps of a stop request while it
// lives. The handler only raises the request (lock-free) and writes a byte
// to a pipe; a thread of the watcher's own reads the pipe and calls `tell`
// with the level reached, where anything may be done. A third signal, when
// abandoning is not quick enough, ends the process at once with 130.
// The signals interrupt blocking calls (no SA_RESTART), so a prompt that
// waits for input sees them. One watcher per process at a time.
//
//   app::StopRequest stop;
//   SignalWatcher watcher(stop, [](app::StopRequest::Level level) { ... });
class SignalWatcher {
public:
    using Tell = std::function<void(app::StopRequest::Level)>;

    SignalWatcher(app::StopRequest& stop, Tell tell);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // How many of the signals arrived since the watcher was made; safe to
    // call anywhere.
    static int Caught();
    // The signals the watcher takes, for a wait that blocks them.
    static const int kSignals[3];

private:
    void Watch();

    Tell tell_;
    int pipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace cli
