/*
 * Owns one luminaire's communication thread and hands it commands through the shared request
 * channel, waiting on the channel's done event while pumping user-interface messages. StartThread
 * must succeed first; until then every hand-over is refused and reported as not run or false. Only
 * one waited command may be in flight: waiting_ refuses a second one, such as one started by the
 * pump inside an earlier wait. Outcomes are turned into the connect state, the communication-error
 * flag and the access state, and identity and name are kept under their own lock for the
 * communication thread.
 */
#include "link/CCommunicationLuminaire.h"

#include <cstdio>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "app/WaitCursor.h"
#include "link/CCommunicationThread.h"
#include "link/CancelSource.h"
#include "platform/UiPump.h"

namespace lnk {

using platform::CriticalSectionGuard;
using platform::UiPump;

CCommunicationLuminaire::CCommunicationLuminaire(std::optional<wcl::CwclBluetoothRadio> radio,
                                                 std::string address, AnswerSink* window,
                                                 app::MessageBoxService* boxes)
    : address_(std::move(address)), radio_(radio), window_(window), boxes_(boxes) {}

CCommunicationLuminaire::~CCommunicationLuminaire() {
    StopThread();
}

bool CCommunicationLuminaire::StartThread() {
    // Calling it again while a thread runs keeps that thread and reports success.
    if (threadRunning_) {
        return true;
    }
    auto thread = std::make_unique<CCommunicationThread>(*this, channel_);
    if (!thread->Create()) {
        return false;
    }
    thread_ = std::move(thread);
    (void)channel_.DoneEvent().TryConsume();  // an earlier thread's last signal
    thread_->Resume();
    UiPump::WaitPumping(channel_.DoneEvent());  // the thread is ready
    threadRunning_ = true;
    return true;
}

void CCommunicationLuminaire::StopThread() {
    if (!threadRunning_) {
        return;
    }
    // The quit goes through the same channel as every command; the join pumps messages, and the
    // thread object is destroyed only after the join.
    channel_.Post(kCmdQuit);
    thread_->JoinPumping();
    thread_.reset();
    threadRunning_ = false;
}

void CCommunicationLuminaire::Hand(uint8_t command, const Message* request, CancelSource* cancel) {
    // Every command handed over carries the same 5000 ms limit.
    channel_.Post(command, request, cancel, kRequestTimeoutMs);
}

bool CCommunicationLuminaire::HandAndWait(uint8_t command, const Message* request,
                                          CancelSource* cancel) {
    // exchange(true) claims the single waiting slot atomically; the loser hands nothing over. The
    // slot is freed only after the done event, so it covers the whole wait.
    if (waiting_.exchange(true)) {
        return false;
    }
    Hand(command, request, cancel);
    UiPump::WaitPumping(channel_.DoneEvent());
    waiting_ = false;
    return true;
}

bool CCommunicationLuminaire::ConnectLuminaire(CancelSource* cancel) {
    // The error flag is raised first and cleared only by a successful connect.
    communicationError = true;
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->CancelRequested(); };
    if (!threadRunning_ || !HandAndWait(kCmdConnect, nullptr, cancel)) {
        // Cancellation is read after the fact, so a connect that failed while the cancel source
        // was raised counts as Cancelled, not NoLink.
        connectState = cancelled() ? ConnectState::Cancelled : ConnectState::NoLink;
        return false;
    }
    const RequestChannel::ConnectOutcome outcome = channel_.Connected();
    if (outcome.connected) {
        communicationError = false;
        bootloader = outcome.bootloader;
        connectState = ConnectState::Connected;
    } else if (outcome.linkedWithoutIdentity) {
        // The error flag stays set and the bootloader flag keeps its earlier value.
        connectState = ConnectState::NoIdentity;
    } else {
        connectState = cancelled() ? ConnectState::Cancelled : ConnectState::NoLink;
    }
    return outcome.connected;
}

void CCommunicationLuminaire::DisconnectLuminaire(CancelSource* cancel) {
    // Status and access are dropped even when no thread runs, so the list never shows a stale
    // login.
    statusValid = false;
    accessState = AccessState::PasswordNeeded;
    communicationError = true;
    if (threadRunning_) {
        (void)HandAndWait(kCmdDisconnect, nullptr, cancel);
    }
}

bool CCommunicationLuminaire::Request(const Message& request, Message& answer,
                                      const RequestOptions& options) {
    const Exchanged exchanged = Exchange(request, answer, options);
    // Only an exchange that ran and failed is reported. Set last, so that a
    // request run from inside this one's wait can't leave its outcome behind.
    failureReported_ =
        exchanged == Exchanged::Failed && options.reportErrors && FailExchange(options);
    return exchanged == Exchanged::Ok;
}

CCommunicationLuminaire::Exchanged CCommunicationLuminaire::Exchange(
    const Message& request, Message& answer, const RequestOptions& options) {
    if (RequestInFlight()) {
        // This check comes before the error flag is touched, so a nested request can't mark the
        // caller's in-flight exchange as failed.
        return Exchanged::NotRun;  // run from inside our own caller's wait: leave it alone
    }
    communicationError = true;
    if (!threadRunning_) {
        return Exchanged::NotRun;
    }
    app::WaitCursor cursor(options.waitCursor);
    if (!HandAndWait(kCmdSyncRequest, &request, nullptr)) {
        return Exchanged::NotRun;
    }
    // A handed-over exchange with no usable answer is Failed and leaves the error flag set.
    if (!channel_.SyncAnswer(answer)) {
        return Exchanged::Failed;
    }
    communicationError = false;
    return Exchanged::Ok;
}

bool CCommunicationLuminaire::FailExchange(const RequestOptions& options) {
    // The flag is raised even when no box can be shown.
    communicationError = true;
    if (!options.reportErrors || boxes_ == nullptr) {
        return false;
    }
    boxes_->ShowText(app::kNoOwner, app::FormatMessageId(app::ids::kCommunicationError, {Name()}),
                     app::MessageIcon::Error);
    return true;
}

bool CCommunicationLuminaire::RequestAsync(const Message& request, const AsyncOptions& options) {
    if (!threadRunning_) {
        // With markError false, a request refused for lack of a thread leaves the error flag as it
        // was.
        if (options.markError) {
            communicationError = true;
        }
        return false;
    }
    // Set as soon as the thread has copied the request.
    return HandAndWait(kCmdAsyncRequest, &request, nullptr);
}

bool CCommunicationLuminaire::LastAsyncAnswer(Message& answer) {
    return channel_.AsyncAnswer(answer);
}

std::string CCommunicationLuminaire::FirmwareKind() const {
    CriticalSectionGuard guard(lock_);
    return firmwareKind_;
}

std::string CCommunicationLuminaire::VersionText() const {
    CriticalSectionGuard guard(lock_);
    return versionText_;
}

uint8_t CCommunicationLuminaire::VersionMajor() const {
    CriticalSectionGuard guard(lock_);
    return versionMajor_;
}

uint8_t CCommunicationLuminaire::VersionMinor() const {
    CriticalSectionGuard guard(lock_);
    return versionMinor_;
}

void CCommunicationLuminaire::StoreIdentity(const std::string& kind, const std::string& versionText,
                                            uint8_t major, uint8_t minor) {
    CriticalSectionGuard guard(lock_);
    firmwareKind_ = kind;
    versionText_ = versionText;
    versionMajor_ = major;
    versionMinor_ = minor;
}

std::string CCommunicationLuminaire::Name() const {
    CriticalSectionGuard guard(lock_);
    return name_;
}

void CCommunicationLuminaire::SetName(const std::string& name) {
    CriticalSectionGuard guard(lock_);
    name_ = name;
}

void CCommunicationLuminaire::StoreIdentity(const std::string& kind, uint8_t major, uint8_t minor,
                                            uint8_t patch) {
    char version[32];
    // The uint8_t values are promoted to int for %d; major 1, minor 2, patch 3 gives "1.02.03".
    // The patch number lives only in this text.
    std::snprintf(version, sizeof version, "%d.%02d.%02d", major, minor, patch);
    CriticalSectionGuard guard(lock_);
    firmwareKind_ = kind;
    versionText_ = version;
    versionMajor_ = major;
    versionMinor_ = minor;
}

void CCommunicationLuminaire::StoreStatus(const StatusRecord& record) {
    status_ = record;
    loginLevel = record.loginLevel;
    statusValid = true;
    // Forced 100 % outranks the login level: level 2 with forced set still gives Forced100.
    if (record.Forced100()) {
        accessState = AccessState::Forced100;
    } else if (record.loginLevel != 0) {
        accessState = AccessState::LoggedIn;
    } else {
        accessState = AccessState::PasswordNeeded;
    }
}

void CCommunicationLuminaire::ClearStatus() {
    // The stored status record and the error flag are left as they were.
    statusValid = false;
    accessState = AccessState::PasswordNeeded;
    loginLevel = 0;
}

std::string CCommunicationLuminaire::CommunicationText() const {
    uint32_t id = app::ids::kCommStatePassword;
    // The error flag outranks everything, so a luminaire in the bootloader whose last exchange
    // failed shows the error text.
    if (communicationError) {
        id = app::ids::kCommStateError;
    } else if (bootloader) {
        id = app::ids::kCommStateBoot;
    } else if (accessState == AccessState::Forced100) {
        id = app::ids::kCommStateForced;
    } else if (accessState == AccessState::LoggedIn) {
        id = app::ids::kCommStateLogged;
    }
    return app::StringTable::Load(id);
}

}  // namespace lnk
