#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/MessageQueue.h"
#include "platform/UiPump.h"
#include "tests/platform/ScriptedThread.h"

namespace {

using platform::AutoResetEvent;
using platform::MessageQueue;
using platform::UiPump;
using platform::test::ScriptedThread;

constexpr int64_t kLongWaitMs = 10'000;

// Installs a UI pump for one test and removes it afterwards.
class InstalledPump {
public:
    explicit InstalledPump(UiPump::Pump pump) { UiPump::Install(std::move(pump)); }
    ~InstalledPump() { UiPump::Install({}); }
    InstalledPump(const InstalledPump&) = delete;
    InstalledPump& operator=(const InstalledPump&) = delete;
};

TEST(UiPump, ThreadWithoutQueueRunsTheInstalledPumpBetweenSlices) {
    ASSERT_EQ(MessageQueue::Current(), nullptr);
    AutoResetEvent event;
    int pumped = 0;
    InstalledPump pump([&] {
        if (++pumped == 3) {
            event.Set();  // as a window message handled by the pump would
        }
    });
    UiPump::WaitPumping(event);
    EXPECT_EQ(pumped, 3);
}

TEST(UiPump, LimitedWaitGivesUpButKeepsPumping) {
    AutoResetEvent event;
    int pumped = 0;
    InstalledPump pump([&] { ++pumped; });
    EXPECT_FALSE(UiPump::WaitPumping(event, 30));
    EXPECT_GE(pumped, 1);
}

TEST(UiPump, WithoutPumpItIsAPlainWait) {
    AutoResetEvent event;
    EXPECT_FALSE(UiPump::WaitPumping(event, 20));
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(UiPump::WaitPumping(event, kLongWaitMs));
    setter.join();
}

TEST(UiPump, WorkerThreadPumpsItsOwnQueueNotTheUiPump) {
    std::atomic<int> uiPumped{0};
    InstalledPump pump([&] { ++uiPumped; });

    AutoResetEvent done;
    std::thread::id workerId;
    std::thread::id messageThread;
    ScriptedThread thread([&](ScriptedThread&) {
        workerId = std::this_thread::get_id();
        return UiPump::WaitPumping(done, kLongWaitMs) ? 0 : 1;
    });
    // The message itself ends the wait, so it must run inside WaitPumping.
    thread.Queue().Post([&] {
        messageThread = std::this_thread::get_id();
        done.Set();
    });
    ASSERT_TRUE(thread.Create());
    thread.Start();
    thread.Join();

    EXPECT_EQ(thread.ExitCode(), 0);
    EXPECT_EQ(messageThread, workerId);
    EXPECT_EQ(uiPumped, 0);
}

TEST(UiPump, WorkerWaitEndsWhenAnotherThreadSetsTheEvent) {
    AutoResetEvent event;
    AutoResetEvent waiting;
    ScriptedThread thread([&](ScriptedThread&) {
        waiting.Set();
        UiPump::WaitPumping(event);
        return 0;
    });
    ASSERT_TRUE(thread.Create());
    thread.Start();
    ASSERT_TRUE(waiting.Wait(kLongWaitMs));
    event.Set();
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), 0);
}

}  // namespace
