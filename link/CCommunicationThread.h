#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "link/TransactionEngine.h"
#include "platform/WorkerThread.h"
#include "wcl/CwclBluetoothRadio.h"
#include "wcl/CwclClient.h"

namespace lnk {

class AnswerSink;
class CCommunicationLuminaire;
class RequestChannel;

// The worker thread of one luminaire. It owns the luminaire's connection
// and runs the commands its luminaire hands over (connect, disconnect,
// synchronous and asynchronous requests, quit), one at a time.
class CCommunicationThread final : public platform::WorkerThread, private TransactionHost {
public:
    static constexpr const char* kSerialPortService = "00001101-0000-1000-8000-00805F9B34FB";
    static constexpr int64_t kConnectPollMs = 100;
    // How long a close may wait for the library to report it closed.
    static constexpr int64_t kCloseLimitMs = 2000;

    CCommunicationThread(CCommunicationLuminaire& luminaire, RequestChannel& channel);
    ~CCommunicationThread() override;

    int ConnectTimeoutMs() const { return connectTimeoutMs_; }

protected:
    int Run() override;

private:
    bool OpenConnection();
    void CloseConnection();
    bool Cancelled();
    void RunCommand(uint8_t command);
    void RunRequest(uint8_t command);
    void TakeCommand();

    // TransactionHost
    bool Connected() const override { return connected_; }
    bool WriteFrame(std::span<const uint8_t> frame) override;
    bool PumpOnce() override { return platform::WorkerThread::PumpOnce(); }
    void WaitForWork(int64_t ms) override;
    void WaitForEvent(int64_t ms) override;
    uint8_t PendingCommand() const override { return pending_; }

    CCommunicationLuminaire& luminaire_;
    RequestChannel& channel_;
    std::optional<wcl::CwclBluetoothRadio> radio_;
    wcl::CwclClient* client_ = nullptr;  // lives on the thread's stack while it runs
    bool connected_ = false;
    // Read with the identity; a connect that finds the link up keeps it.
    bool bootloader_ = false;
    // The last connect opened the link but read no identity.
    bool linkedWithoutIdentity_ = false;
    uint8_t pending_ = 0;
    AnswerSink* window_ = nullptr;
    std::string address_;
    const int connectTimeoutMs_;
    TransactionEngine engine_;
};

}  // namespace lnk
