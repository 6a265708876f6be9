#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/AutoResetEvent.h"
#include "platform/MessageQueue.h"
#include "tests/platform/ScriptedThread.h"

namespace {

using platform::AutoResetEvent;
using platform::MessageQueue;
using platform::test::ScriptedThread;

constexpr int64_t kLongWaitMs = 10'000;  // only reached when something is broken

TEST(WorkerThread, IsCreatedSuspendedSoTheOwnerCanSetItUp) {
    int setUpByOwner = 0;  // plain int: a Run() before Resume() would also be a data race
    int seenByRun = -1;
    ScriptedThread thread([&](ScriptedThread&) {
        seenByRun = setUpByOwner;
        return 5;
    });
    ASSERT_TRUE(thread.Create());
    EXPECT_FALSE(thread.ExitCode().has_value());
    setUpByOwner = 42;
    thread.Start();
    thread.Join();
    EXPECT_EQ(seenByRun, 42);
    EXPECT_EQ(thread.ExitCode(), 5);
}

TEST(WorkerThread, ThreadNeverResumedEndsWithoutRunning) {
    std::atomic<bool> ran{false};
    {
        ScriptedThread thread([&](ScriptedThread&) {
            ran = true;
            return 0;
        });
        ASSERT_TRUE(thread.Create());
    }
    EXPECT_FALSE(ran);
}

TEST(WorkerThread, ExitCodeIsEmptyWhileRunningAndReadableAfter) {
    AutoResetEvent started;
    AutoResetEvent release;
    ScriptedThread thread([&](ScriptedThread&) {
        started.Set();
        release.Wait();
        return 3;
    });
    ASSERT_TRUE(thread.Create());
    thread.Start();
    ASSERT_TRUE(started.Wait(kLongWaitMs));
    EXPECT_FALSE(thread.ExitCode().has_value());
    release.Set();
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), 3);
}

// Serves its queue until `quit` is set: the loop every worker of the link runs.
int ServeUntilQuit(ScriptedThread& self, AutoResetEvent& quit) {
    for (;;) {
        switch (self.WaitEventOrMessage(quit, kLongWaitMs)) {
            case MessageQueue::WaitResult::Message:
                self.PumpAll();
                break;
            case MessageQueue::WaitResult::Event:
                return 0;
            case MessageQueue::WaitResult::Timeout:
                return 1;
        }
    }
}

TEST(WorkerThread, PostedMessagesRunOnTheWorkerWhenItPumps) {
    AutoResetEvent quit;
    std::promise<std::thread::id> workerId;
    ScriptedThread thread([&](ScriptedThread& self) {
        workerId.set_value(std::this_thread::get_id());
        return ServeUntilQuit(self, quit);
    });
    ASSERT_TRUE(thread.Create());
    thread.Start();

    std::promise<std::thread::id> ranOn;
    thread.Queue().Post([&] { ranOn.set_value(std::this_thread::get_id()); });
    auto ranOnFuture = ranOn.get_future();
    ASSERT_EQ(ranOnFuture.wait_for(std::chrono::milliseconds(kLongWaitMs)),
              std::future_status::ready);
    const std::thread::id messageThread = ranOnFuture.get();
    EXPECT_EQ(messageThread, workerId.get_future().get());
    EXPECT_NE(messageThread, std::this_thread::get_id());

    quit.Set();
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), 0);
}

TEST(WorkerThread, PumpOnceRunsOneMessage) {
    int ran = 0;  // touched by the worker only until it is joined
    ScriptedThread thread([&](ScriptedThread& self) { return self.PumpOnce() ? 1 : 0; });
    for (int i = 0; i < 3; ++i) {
        thread.Queue().Post([&] { ++ran; });  // the queue exists before the thread
    }
    ASSERT_TRUE(thread.Create());
    thread.Start();
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), 1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(thread.Queue().PumpAll(), 2u);
}

TEST(WorkerThread, MessagesFromManyThreadsAllRunOnTheWorker) {
    constexpr int kPosters = 4;
    constexpr int kEach = 500;
    AutoResetEvent quit;
    int ran = 0;  // worker only
    std::atomic<int> foreign{0};
    std::thread::id workerId;
    ScriptedThread thread([&](ScriptedThread& self) {
        workerId = std::this_thread::get_id();
        while (ran < kPosters * kEach) {
            if (self.WaitEventOrMessage(quit, kLongWaitMs) != MessageQueue::WaitResult::Message) {
                return -1;
            }
            self.PumpAll();
        }
        return ran;
    });
    ASSERT_TRUE(thread.Create());
    thread.Start();

    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                thread.Queue().Post([&] {
                    if (std::this_thread::get_id() != workerId) {
                        ++foreign;
                    }
                    ++ran;
                });
            }
        });
    }
    for (auto& poster : posters) {
        poster.join();
    }
    thread.Join();
    EXPECT_EQ(thread.ExitCode(), kPosters * kEach);
    EXPECT_EQ(foreign, 0);
}

}  // namespace
