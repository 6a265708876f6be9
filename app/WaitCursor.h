#pragma once

#include <functional>

namespace app {

// The hourglass shown while a request blocks the user interface. The Qt
// application installs the hooks; headless the scope does nothing.
//
//   { app::WaitCursor busy; registry.ReadStatus(i); }
class WaitCursor {
public:
    explicit WaitCursor(bool show = true);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    static void Install(std::function<void()> begin, std::function<void()> end);

private:
    bool shown_;
};

}  // namespace app
