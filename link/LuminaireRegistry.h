#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/MessageBoxService.h"
#include "link/CancelSource.h"
#include "link/CommandResult.h"
#include "link/Message.h"
#include "platform/AutoResetEvent.h"
#include "platform/CriticalSection.h"

namespace lnk {

class AnswerSink;
class CCommunicationLuminaire;
class CScanThread;
class ProgressWindow;

// The program's single list of luminaires and the control of the scan
// thread. The user interface names a luminaire by its index here, and every
// luminaire command is an operation of the registry that takes that index.
//
//   LuminaireRegistry registry(boxes);
//   registry.StartScanThread(&listWindow);
//   registry.Scan(splash);
//   lnk::Message answer;
//   registry.Execute(0, {'e'}, ..., answer);
class LuminaireRegistry final : public CancelSource {
public:
    // Scan thread commands.
    static constexpr uint8_t kQuit = 1;
    static constexpr uint8_t kScan = 2;
    static constexpr uint8_t kCancel = 3;

    explicit LuminaireRegistry(app::MessageBoxService& boxes);
    ~LuminaireRegistry() override;
    LuminaireRegistry(const LuminaireRegistry&) = delete;
    LuminaireRegistry& operator=(const LuminaireRegistry&) = delete;

    [[nodiscard]] bool StartScanThread(AnswerSink* window);
    void StopScanThread();
    bool Started() const { return started_; }
    // One scan under the start-up splash window / the rescan window. Both
    // return false when the user cancelled (or nothing could run).
    bool Scan(ProgressWindow& splash) { return RunScan(splash); }
    bool Rescan(ProgressWindow& dialog) { return RunScan(dialog); }
    // Set while the scan thread is being stopped (the main window's closing flag).
    void SetClosingFlag(std::atomic<bool>* flag) { closingFlag_ = flag; }

    int Count() const { return static_cast<int>(luminaires_.size()); }
    // The luminaire at index, or nullptr for a bad index (no message).
    CCommunicationLuminaire* At(int index) const;
    bool RadioFound() const { return radioFound_; }
    int FoundCount() const;

    // The command-wrapper pattern shared by every luminaire command: checks
    // the index ("Critical error, please restart application." when bad),
    // builds the request and runs it. False on a bad index or a failed request.
    [[nodiscard]] bool Execute(int index, uint8_t command, std::span<const uint8_t> data,
                               bool waitCursor, bool reportErrors, Message& answer);
    // The same pattern with the uniform result: Failed on a bad index or a
    // failed request; NotLoggedIn when options.testsLogin and flag 0x20 is
    // set (the answer is then not to be decoded); otherwise Done, with
    // `answer` holding the answer for the wrapper to decode. The result code
    // is left for the wrapper, which knows where its layout keeps it.
    CommandResult RunCommand(int index, uint8_t command, std::span<const uint8_t> data,
                             const CommandOptions& options, Message& answer);
    // The luminaire at index, showing the critical error for a bad index.
    CCommunicationLuminaire* Checked(int index);

    app::MessageBoxService& Boxes() { return boxes_; }

    // Settings of the blink and selection commands, read at construction.
    struct SignalSettings {
        uint8_t blinkOn, blinkOff, blinkTimes;
        uint8_t selectionBlinkOn, selectionBlinkOff, selectionBlinkTimes;
        uint16_t selectionPulseTime, selectionPulseMax, selectionPulseMin;
    };
    const SignalSettings& Signals() const { return signals_; }

    // CancelSource: the running scan was cancelled.
    bool CancelRequested() override;

private:
    friend class CScanThread;

    bool RunScan(ProgressWindow& window);

    app::MessageBoxService& boxes_;
    std::vector<std::unique_ptr<CCommunicationLuminaire>> luminaires_;
    std::unique_ptr<CScanThread> scanThread_;
    platform::AutoResetEvent requestEvent_;
    platform::AutoResetEvent doneEvent_;
    mutable platform::CriticalSection lock_;
    AnswerSink* window_ = nullptr;
    uint8_t command_ = 0;
    int foundCount_ = 0;
    std::atomic<bool> radioFound_{false};
    bool started_ = false;
    std::atomic<bool>* closingFlag_ = nullptr;
    const SignalSettings signals_;
};

}  // namespace lnk
