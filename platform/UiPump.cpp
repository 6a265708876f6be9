/*
 * Implements pumping waits as loops of short slices: each slice waits on the event, then runs
 * pending messages through the calling thread's MessageQueue or, on a thread without one, through
 * the installed pump. The pump is a global std::function copied out under a mutex, so it is called
 * with no lock held.
 */
#include "platform/UiPump.h"

#include <chrono>
#include <mutex>

#include "platform/AutoResetEvent.h"
#include "platform/MessageQueue.h"

namespace platform {

namespace {
std::mutex gPumpMutex;
UiPump::Pump gPump;

UiPump::Pump CurrentPump() {
    std::lock_guard lock(gPumpMutex);
    return gPump;
}

bool WaitSlice(AutoResetEvent& event, int64_t sliceMs) {
    if (auto* queue = MessageQueue::Current()) {
        const auto result = queue->WaitEventOrMessage(event, sliceMs);
        // PumpAll also runs when the event fired, so messages that arrived during the slice are
        // not left behind.
        queue->PumpAll();
        return result == MessageQueue::WaitResult::Event;
    }
    if (event.Wait(sliceMs)) {
        return true;
    }
    if (auto pump = CurrentPump()) {
        pump();
    }
    return false;
}
}  // namespace

void UiPump::Install(Pump pump) {
    std::lock_guard lock(gPumpMutex);
    gPump = std::move(pump);
}

void UiPump::WaitPumping(AutoResetEvent& event) {
    while (!WaitSlice(event, kSliceMs)) {
    }
}

bool UiPump::WaitPumping(AutoResetEvent& event, int64_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // At the deadline, one last non-blocking check catches an event set during the final pump.
        if (left <= 0) {
            return event.TryConsume();
        }
        // The last slice is shortened to the time left; with 25 ms the slices are 10, 10 and about
        // 5.
        if (WaitSlice(event, left < kSliceMs ? left : kSliceMs)) {
            return true;
        }
    }
}

void UiPump::PumpCaller() {
    if (auto* queue = MessageQueue::Current()) {
        queue->PumpAll();
    } else if (auto pump = CurrentPump()) {
        pump();
    }
}

}  // namespace platform
