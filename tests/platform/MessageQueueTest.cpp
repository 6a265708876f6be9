#include <gtest/gtest.h>

#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/MessageQueue.h"

namespace {

using platform::AutoResetEvent;
using platform::MessageQueue;
using WaitResult = platform::MessageQueue::WaitResult;

// Long enough that reaching it means the wait missed its wake-up; the test
// then shows as slow instead of failing on a timing margin.
constexpr int64_t kLongWaitMs = 10'000;

TEST(AutoResetEvent, ReleasesOneWaitThenResets) {
    AutoResetEvent event;
    event.Set();
    event.Set();  // an event, not a counter
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    EXPECT_FALSE(event.TryConsume());
}

TEST(AutoResetEvent, SetOnAnotherThreadEndsAWait) {
    AutoResetEvent event;
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(kLongWaitMs));
    setter.join();
}

TEST(MessageQueue, PostedMessageEndsAWaitAtOnceAndStaysQueued) {
    MessageQueue queue;
    AutoResetEvent event;
    std::thread poster([&] { queue.Post([] {}); });
    EXPECT_EQ(queue.WaitEventOrMessage(event, kLongWaitMs), WaitResult::Message);
    poster.join();
    EXPECT_EQ(queue.PumpAll(), 1u);
}

TEST(MessageQueue, SetEventEndsAWaitAndIsConsumed) {
    MessageQueue queue;
    AutoResetEvent event;
    std::thread setter([&] { event.Set(); });
    EXPECT_EQ(queue.WaitEventOrMessage(event, kLongWaitMs), WaitResult::Event);
    setter.join();
    EXPECT_FALSE(event.TryConsume());
    EXPECT_TRUE(queue.Empty());
}

TEST(MessageQueue, EventSetBeforeTheWaitIsSeen) {
    MessageQueue queue;
    AutoResetEvent event;
    event.Set();
    EXPECT_EQ(queue.WaitEventOrMessage(event, kLongWaitMs), WaitResult::Event);
}

TEST(MessageQueue, QueuedMessageWinsAndTheEventIsKept) {
    MessageQueue queue;
    AutoResetEvent event;
    queue.Post([] {});
    event.Set();
    EXPECT_EQ(queue.WaitEventOrMessage(event, kLongWaitMs), WaitResult::Message);
    EXPECT_TRUE(event.TryConsume());
}

TEST(MessageQueue, NothingHappeningTimesOut) {
    MessageQueue queue;
    AutoResetEvent event;
    EXPECT_EQ(queue.WaitEventOrMessage(event, 20), WaitResult::Timeout);
    EXPECT_FALSE(queue.WaitMessage(20));
}

TEST(MessageQueue, EventSetAfterAWaitDoesNotWakeTheQueueLater) {
    // The event forgets the queue when the wait ends; a later Set must not
    // touch a queue that may be gone.
    AutoResetEvent event;
    {
        MessageQueue queue;
        EXPECT_EQ(queue.WaitEventOrMessage(event, 1), WaitResult::Timeout);
    }
    event.Set();
    EXPECT_TRUE(event.TryConsume());
}

TEST(MessageQueue, PumpAllRunsOnlyWhatWasQueuedBefore) {
    MessageQueue queue;
    int ran = 0;
    queue.Post([&] {
        ++ran;
        queue.Post([&] { ++ran; });  // runs at the next pump, not in this one
    });
    EXPECT_EQ(queue.PumpAll(), 1u);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.PumpAll(), 1u);
    EXPECT_EQ(ran, 2);
}

TEST(MessageQueue, PumpOnceRunsInPostingOrder) {
    MessageQueue queue;
    std::string order;
    queue.Post([&] { order += 'a'; });
    queue.Post([&] { order += 'b'; });
    EXPECT_TRUE(queue.PumpOnce());
    EXPECT_EQ(order, "a");
    EXPECT_TRUE(queue.PumpOnce());
    EXPECT_FALSE(queue.PumpOnce());
    EXPECT_EQ(order, "ab");
}

}  // namespace
