#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/MessageBoxService.h"
#include "link/CommandResult.h"
#include "link/Message.h"
#include "link/RequestChannel.h"
#include "link/StatusRecord.h"
#include "platform/CriticalSection.h"
#include "wcl/CwclBluetoothRadio.h"

namespace lnk {

class AnswerSink;
class CancelSource;
class CCommunicationThread;

// Access state derived from the status record.
enum class AccessState : uint8_t { PasswordNeeded = 0, LoggedIn = 1, Forced100 = 2 };

// How a luminaire's connect in the last scan went.
enum class ConnectState : uint8_t {
    NotTried,  // found, but not tried (seven links in use, or not chosen)
    Connected,
    NoLink,      // the link didn't open: out of range, refused, pairing failed
    NoIdentity,  // linked, but no usable answer to `v`
    Cancelled,   // the scan was cancelled while it connected
};

// One discovered luminaire: its identity and last known state as the list
// shows them, the request channel shared with its communication thread, and
// the operations that hand a command to that thread and wait for it.
//
//   CCommunicationLuminaire lum(radio, "00:11:..", &sink, &boxes);
//   lum.StartThread();
//   lum.ConnectLuminaire(&registry);
//   Message answer;
//   lum.Request(Message::Request('e'), answer, lnk::kReportErrors);
class CCommunicationLuminaire {
public:
    CCommunicationLuminaire(std::optional<wcl::CwclBluetoothRadio> radio, std::string address,
                            AnswerSink* window, app::MessageBoxService* boxes);
    virtual ~CCommunicationLuminaire();
    CCommunicationLuminaire(const CCommunicationLuminaire&) = delete;
    CCommunicationLuminaire& operator=(const CCommunicationLuminaire&) = delete;

    [[nodiscard]] bool StartThread();
    void StopThread();
    bool ConnectLuminaire(CancelSource* cancel);
    void DisconnectLuminaire(CancelSource* cancel);
    // The synchronous request of every command; blocks until the thread has
    // answered, pumping the caller's messages.
    bool Request(const Message& request, Message& answer, const RequestOptions& options);
    // Hands a request over and returns once the thread has taken it; the
    // answer arrives as a notification to the window. Refused (false, with
    // neither the request block nor the error flag touched) while a command
    // that its caller waits for is in flight: what a waiting caller's pump
    // runs must not disturb it.
    bool RequestAsync(const Message& request, const AsyncOptions& options);
    // A connect, disconnect or synchronous request is handed over and its
    // caller still waits; the list's poll skips the luminaire meanwhile.
    bool RequestInFlight() const { return waiting_; }
    // An exchange that went through but whose answer can't be used (shorter
    // than its layout): a failed exchange like any other. Sets communication
    // error and, when asked, shows the same communication-error box.
    // Returns whether the box was shown.
    bool FailExchange(const RequestOptions& options);
    // Whether the last Request that failed showed the communication-error
    // box (read by the caller right after it returns).
    bool FailureReported() const { return failureReported_; }
    // The last asynchronous answer (for the receiver of a notification).
    bool LastAsyncAnswer(Message& answer);

    // Identity, written by the communication thread under the lock.
    std::string FirmwareKind() const;
    std::string VersionText() const;
    uint8_t VersionMajor() const;
    uint8_t VersionMinor() const;
    // Replaces the identity read at connection with a newer one (after a
    // firmware upgrade). The bootloader flag is not touched.
    void StoreIdentity(const std::string& kind, const std::string& versionText, uint8_t major,
                       uint8_t minor);

    // Identity and list state.
    std::string Name() const;
    void SetName(const std::string& name);
    const std::string& Address() const { return address_; }
    // What the communication thread connects with and answers to.
    const std::optional<wcl::CwclBluetoothRadio>& Radio() const { return radio_; }
    AnswerSink* Window() const { return window_; }
    std::atomic<bool> connectedInScan{false};
    std::atomic<bool> foundInDiscovery{false};
    std::atomic<ConnectState> connectState{ConnectState::NotTried};
    std::atomic<int> listIndex{-1};
    std::atomic<bool> communicationError{true};
    std::atomic<bool> bootloader{false};
    std::atomic<bool> serviced{false};
    std::atomic<bool> selected{false};
    std::atomic<bool> statusValid{false};
    std::atomic<AccessState> accessState{AccessState::PasswordNeeded};
    // 0 none, 1 or 2 as the last status reported it.
    std::atomic<uint8_t> loginLevel{0};
    bool ThreadRunning() const { return threadRunning_; }

    // The last status record stored, for what the list shows of it (work
    // mode, last change). Callers that read a status take it from the
    // read's result instead. Written and read by the thread that runs the
    // command wrappers (the user interface), never by the communication
    // thread.
    const StatusRecord& Status() const { return status_; }

    // Stores a status record: status valid, and the login level and access
    // state that follow from it (forced 100 % before logged in).
    void StoreStatus(const StatusRecord& record);
    // Stores the identity of the program that runs now, read after it
    // changed (a firmware upgrade): the firmware kind, version text and the
    // version numbers the compatibility level is rated on.
    void StoreIdentity(const std::string& kind, uint8_t major, uint8_t minor, uint8_t patch);
    // A status answer refused for lack of a login: status invalid, access
    // state and login level 0.
    void ClearStatus();

    // "ERROR", "BOOT", "100%", "LOGGED" or "PASSWORD", tested in that order.
    std::string CommunicationText() const;

private:
    static constexpr int64_t kRequestTimeoutMs = 5000;

    void Hand(uint8_t command, const Message* request, CancelSource* cancel);
    // Hands a command over and waits for the thread to finish it; false
    // (nothing handed over) when another waited command is in flight.
    bool HandAndWait(uint8_t command, const Message* request, CancelSource* cancel);
    enum class Exchanged : uint8_t { Ok, Failed, NotRun };
    Exchanged Exchange(const Message& request, Message& answer, const RequestOptions& options);

    const std::string address_;
    const std::optional<wcl::CwclBluetoothRadio> radio_;
    AnswerSink* const window_;
    app::MessageBoxService* const boxes_;

    // Identity and name; the request hand-over has its own lock in channel_.
    mutable platform::CriticalSection lock_;
    RequestChannel channel_;
    std::string name_;
    std::string firmwareKind_;
    std::string versionText_;
    uint8_t versionMajor_ = 0;
    uint8_t versionMinor_ = 0;

    StatusRecord status_;

    std::unique_ptr<CCommunicationThread> thread_;
    std::atomic<bool> threadRunning_{false};
    std::atomic<bool> waiting_{false};
    bool failureReported_ = false;  // user-interface thread only
};

}  // namespace lnk
