#pragma once

#include <functional>
#include <utility>

#include "platform/WorkerThread.h"

namespace platform::test {

// A worker thread whose Run() is given by the test.
class ScriptedThread final : public WorkerThread {
public:
    using Body = std::function<int(ScriptedThread&)>;

    explicit ScriptedThread(Body body) : body_(std::move(body)) {}
    // Run() uses body_, so a resumed thread must end before the members go.
    ~ScriptedThread() override {
        if (resumed_) {
            Join();
        }
    }

    void Start() {
        resumed_ = true;
        Resume();
    }

    using WorkerThread::PumpAll;
    using WorkerThread::PumpOnce;
    using WorkerThread::WaitEventOrMessage;

protected:
    int Run() override { return body_(*this); }

private:
    Body body_;
    bool resumed_ = false;
};

}  // namespace platform::test
