/*
 * Owns the list of luminaires, controls the scan thread and wraps each luminaire command. To scan,
 * the UI thread posts kScan through channel_ and pumps a progress window until the thread signals
 * the channel's done event; CancelRequested lets the scan code see a cancel or quit. The fields
 * shared with the scan thread are guarded by lock_ or are atomic. Each command passes an index to
 * RunCommand, which resolves the index, builds the request and runs it on the luminaire.
 * StartScanThread must succeed before a scan can run, and the destructor stops the thread.
 */
#include "link/LuminaireRegistry.h"

#include "app/Settings.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "app/WaitCursor.h"
#include "link/CCommunicationLuminaire.h"
#include "link/CScanThread.h"
#include "platform/Clock.h"
#include "platform/UiPump.h"
#include "wcl/Backend.h"

namespace lnk {

using app::SettingKey;
using app::Settings;
using platform::CriticalSectionGuard;

namespace {

LuminaireRegistry::SignalSettings ReadSignalSettings() {
    return {Settings::U8(SettingKey::BlinkOn),
            Settings::U8(SettingKey::BlinkOff),
            Settings::U8(SettingKey::BlinkTimes),
            Settings::U8(SettingKey::SelectionBlinkOn),
            Settings::U8(SettingKey::SelectionBlinkOff),
            Settings::U8(SettingKey::SelectionBlinkTimes),
            Settings::U16(SettingKey::SelectionPulseTime),
            Settings::U16(SettingKey::SelectionPulseMax),
            Settings::U16(SettingKey::SelectionPulseMin)};
}

constexpr int64_t kScanPassMs = 25;

}  // namespace

LuminaireRegistry::LuminaireRegistry(app::MessageBoxService& boxes)
    : boxes_(boxes), signals_(ReadSignalSettings()) {}

LuminaireRegistry::~LuminaireRegistry() {
    StopScanThread();
}

bool LuminaireRegistry::StartScanThread(AnswerSink* window) {
    // A second call while a thread runs keeps the existing thread and the existing window.
    if (started_) {
        return true;
    }
    {
        CriticalSectionGuard guard(lock_);
        window_ = window;
    }
    // Clears any command left by an earlier thread, so CancelRequested starts out false for the
    // new one.
    channel_.Amend(0);
    auto thread = std::make_unique<CScanThread>(*this, channel_);
    if (!thread->Create()) {
        // On failure nothing is kept and started_ stays false, so RunScan refuses to run.
        return false;
    }
    scanThread_ = std::move(thread);
    (void)channel_.DoneEvent().TryConsume();  // an earlier thread's last signal
    scanThread_->Resume();
    channel_.DoneEvent().Wait();  // ready
    started_ = true;
    return true;
}

void LuminaireRegistry::StopScanThread() {
    if (!started_) {
        return;
    }
    if (closingFlag_ != nullptr) {
        *closingFlag_ = true;
    }
    channel_.Post(kQuit);
    scanThread_->JoinPumping();
    scanThread_.reset();
    // Cleared last, so a later StartScanThread creates a fresh thread; the destructor's call does
    // nothing when no thread was started.
    started_ = false;
}

bool LuminaireRegistry::CancelRequested() {
    // A quit ends a running scan as a cancel does, so that closing the
    // program never waits out a connect in progress.
    const uint8_t command = channel_.Command();
    return command == kCancel || command == kQuit;
}

AnswerSink* LuminaireRegistry::Window() const {
    CriticalSectionGuard guard(lock_);
    return window_;
}

void LuminaireRegistry::Add(std::unique_ptr<CCommunicationLuminaire> luminaire) {
    luminaires_.push_back(std::move(luminaire));
}

void LuminaireRegistry::RemoveAll() {
    // Popping one at a time destroys the luminaires last first.
    while (!luminaires_.empty()) {
        luminaires_.pop_back();
    }
}

void LuminaireRegistry::SetFoundCount(int count) {
    CriticalSectionGuard guard(lock_);
    foundCount_ = count;
}

void LuminaireRegistry::SetConnectChoice(ConnectChoice choice) {
    CriticalSectionGuard guard(lock_);
    connectChoice_ = std::move(choice);
}

LuminaireRegistry::ConnectChoice LuminaireRegistry::GetConnectChoice() const {
    CriticalSectionGuard guard(lock_);
    return connectChoice_;
}

int LuminaireRegistry::FoundCount() const {
    CriticalSectionGuard guard(lock_);
    return foundCount_;
}

CCommunicationLuminaire* LuminaireRegistry::At(int index) const {
    // Negative and past-the-end indexes both give nullptr without a message; Checked adds the
    // message.
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return luminaires_[static_cast<size_t>(index)].get();
}

CCommunicationLuminaire* LuminaireRegistry::Checked(int index) {
    CCommunicationLuminaire* lum = At(index);
    if (lum == nullptr) {
        boxes_.ShowId(app::kNoOwner, app::ids::kCriticalError, app::MessageIcon::Error);
    }
    return lum;
}

bool LuminaireRegistry::Execute(int index, uint8_t command, std::span<const uint8_t> data,
                                const RequestOptions& options, Message& answer) {
    // testsLogin is off, so an answer carrying flag 0x20 still counts as success here; only a
    // Failed result gives false.
    const CommandOptions untested{.testsLogin = false, .request = options};
    return !RunCommand(index, command, data, untested, answer).Failed();
}

CommandResult LuminaireRegistry::RunCommand(int index, uint8_t command,
                                            std::span<const uint8_t> data,
                                            const CommandOptions& options, Message& answer) {
    CCommunicationLuminaire* lum = Checked(index);
    if (lum == nullptr) {
        return CommandResult::Fail(true);  // the critical error has been shown
    }
    const Message request = Message::Request(command, data);
    // Request yields an empty message for more than 255 data bytes, for example 300, and an empty
    // message has no length byte, so it fails here without a report.
    if (!request.IsWellFormed()) {
        return CommandResult::Fail();
    }
    if (!lum->Request(request, answer, options.request)) {
        // The link reports a failed exchange when asked to; a request that
        // could not run at all fails silently.
        return CommandResult::Fail(lum->FailureReported());
    }
    if (options.testsLogin && (answer.Flags() & kFlagNotLoggedIn) != 0) {
        return CommandResult::Refused();
    }
    return CommandResult::Done();
}

CommandResult LuminaireRegistry::BrokenAnswer(int index, const RequestOptions& options) {
    // At is used, not Checked, so a bad index shows no message and yields an unreported failure.
    CCommunicationLuminaire* lum = At(index);
    return CommandResult::Fail(lum != nullptr && lum->FailExchange(options));
}

bool LuminaireRegistry::RunScan(app::Progress& window) {
    if (!started_) {
        // The loop below ends only when the scan thread signals the done event, so no scan is
        // posted while no thread is running.
        return false;
    }
    if (!window.Open()) {
        boxes_.ShowId(app::kNoOwner, app::ids::kCriticalError, app::MessageIcon::Error);
        return false;
    }
    channel_.Post(kScan);

    bool cancelled = false;
    std::unique_ptr<app::WaitCursor> cursor;
    int shownCount = -1;
    // Waits in 25 ms slices so the window keeps painting and the count keeps updating while the
    // thread scans.
    while (!channel_.DoneEvent().Wait(kScanPassMs)) {
        // The cancel check stops after the first press; from then on the thread is left to finish,
        // and the window is still pumped below.
        if (!cancelled) {
            window.Pump();
            if (window.Cancelled()) {
                // The wait cursor stays from the cancel press until the window closes.
                cursor = std::make_unique<app::WaitCursor>();
                cancelled = true;
                channel_.Amend(kCancel);
            }
        }
        const int count = FoundCount();
        // shownCount starts at -1, so the first pass always writes the count, for example 0 before
        // anything is found.
        if (count != shownCount) {
            shownCount = count;
            window.SetText(app::ProgressText::Count, std::to_string(count));
        }
        window.Step();
        window.Pump();
    }
    window.Close();
    cursor.reset();
    if (!radioFound_) {
        // The backend may know why (no adapter, switched off, no Bluetooth
        // service): that line tells the engineer what to fix.
        std::string text = app::StringTable::Load(app::ids::kAdapterNotFound);
        const auto backend = wcl::Backends::Current();
        if (const std::string why = backend ? backend->Problem() : std::string(); !why.empty()) {
            text += "\n" + why;
        }
        boxes_.ShowText(app::kNoOwner, text, app::MessageIcon::Error);
    }
    // A missing radio is reported, but the result is still true unless the user cancelled.
    return !cancelled;
}

}  // namespace lnk
