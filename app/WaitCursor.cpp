/*
 * Runs process-wide begin and end hooks around a scope. Install sets both hooks under one mutex,
 * and each call copies its hook under that mutex and runs the copy outside the lock.
 */
#include "app/WaitCursor.h"

#include <mutex>

namespace app {

namespace {
std::mutex gMutex;
std::function<void()> gBegin;
std::function<void()> gEnd;

void Call(const std::function<void()>& hook) {
    std::function<void()> copy;
    {
        std::lock_guard lock(gMutex);
        copy = hook;
    }
    // Before Install, or after it is given empty functions, the hook is empty and nothing runs.
    if (copy) {
        copy();
    }
}
}  // namespace

WaitCursor::WaitCursor(bool show) : shown_(show) {
    if (shown_) {
        Call(gBegin);
    }
}

WaitCursor::~WaitCursor() {
    if (shown_) {
        Call(gEnd);
    }
}

void WaitCursor::Install(std::function<void()> begin, std::function<void()> end) {
    std::lock_guard lock(gMutex);
    gBegin = std::move(begin);
    gEnd = std::move(end);
}

}  // namespace app
