#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/WorkerThread.h"
#include "wcl/EventPort.h"

namespace {

// A worker that makes a port on itself, then runs scripted steps that the
// test hands over one at a time.
class PortOwner final : public platform::WorkerThread {
public:
    std::shared_ptr<wcl::EventPort> port;
    std::thread::id id;
    std::function<void()> step;
    platform::AutoResetEvent go, done;
    bool quit = false;  // only the worker touches it

    void Run(std::function<void()> s) {
        step = std::move(s);
        go.Set();
        done.Wait();
    }

protected:
    int Run() override {
        id = std::this_thread::get_id();
        port = wcl::EventPort::ForCurrentThread();
        done.Set();
        while (!quit) {
            go.Wait();
            if (step) {
                step();
            }
            done.Set();
        }
        return 0;
    }
};

}  // namespace

TEST(EventPort, EventsRunOnTheOwningThreadOnlyWhenItPumps) {
    PortOwner owner;
    ASSERT_TRUE(owner.Create());
    owner.Resume();
    owner.done.Wait();

    std::atomic<int> runs{0};
    std::thread::id ranOn;
    std::thread backend([&] {
        owner.port->Post([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    backend.join();
    EXPECT_EQ(runs, 0);  // queued, not run on the backend's thread

    owner.Run([&] { owner.Queue().PumpAll(); });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, owner.id);

    // Closed: neither a new event nor one already queued runs.
    owner.port->Post([&] { ++runs; });
    owner.Run([&] { owner.port->Close(); });
    owner.port->Post([&] { ++runs; });
    owner.Run([&] { owner.Queue().PumpAll(); });
    EXPECT_EQ(runs, 1);

    owner.Run([&] { owner.quit = true; });  // set on the worker, so it ends after this step
    owner.Join();
}
