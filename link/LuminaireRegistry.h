#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "app/Progress.h"
#include "link/CancelSource.h"
#include "link/CommandResult.h"
#include "link/FactoryRecord.h"
#include "link/LightProfile.h"
#include "link/Message.h"
#include "link/RequestChannel.h"
#include "link/ServiceDates.h"
#include "link/StatusRecord.h"
#include "platform/CriticalSection.h"
#include "platform/DateTime.h"

namespace lnk {

class AnswerSink;
struct AnswerNotice;
class CCommunicationLuminaire;
class CScanThread;

// The program's single list of luminaires and the control of the scan
// thread. The user interface names a luminaire by its index here, and every
// luminaire command is an operation of the registry that takes that index.
//
//   LuminaireRegistry registry(boxes);
//   registry.StartScanThread(&listWindow);
//   registry.Scan(splash);
//   const auto status = registry.ReadStatus(0, lnk::kWaitCursorAndReport);
//   if (status.Answered()) Show(status->daliDrivers);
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
    bool Scan(app::Progress& splash) { return RunScan(splash); }
    bool Rescan(app::Progress& dialog) { return RunScan(dialog); }
    // Which of the luminaires a discovery finds the scan may connect (at most
    // seven, in its usual order); empty, the default: any of them. A caller
    // that names its luminaires sets this, so that the ones named get the
    // links. Set it while no scan runs; it is called on the scan thread.
    using ConnectChoice = std::function<bool(const CCommunicationLuminaire&)>;
    void SetConnectChoice(ConnectChoice choice);
    ConnectChoice GetConnectChoice() const;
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
                               const RequestOptions& options, Message& answer);
    // The same pattern with the uniform result: Failed on a bad index or a
    // failed request; NotLoggedIn when options.testsLogin and flag 0x20 is
    // set (the answer is then not to be decoded); otherwise Done, with
    // `answer` holding the answer for the wrapper to decode. The result code
    // is left for the wrapper, which knows where its layout keeps it.
    // A failure that the link reported (or that a bad index reported)
    // comes back with `reported` set.
    CommandResult RunCommand(int index, uint8_t command, std::span<const uint8_t> data,
                             const CommandOptions& options, Message& answer);
    // For a wrapper whose answer came but is shorter than its layout: a
    // failed exchange like any other, reported once by the link when the
    // options ask for it and marked as the luminaire's communication error.
    CommandResult BrokenAnswer(int index, const RequestOptions& options);
    // The luminaire at index, showing the critical error for a bad index.
    CCommunicationLuminaire* Checked(int index);

    app::MessageBoxService& Boxes() { return boxes_; }

    // --- Filled by the scan thread ----------------------------------------
    // The list window that new luminaires post their answers to.
    AnswerSink* Window() const;
    // Appends a luminaire found by discovery; removes them all, last first
    // (each stops its thread and unpairs), when the scan thread ends.
    void Add(std::unique_ptr<CCommunicationLuminaire> luminaire);
    void RemoveAll();
    // The running count of connected luminaires the scan window shows.
    void SetFoundCount(int count);
    void SetRadioFound(bool found) { radioFound_ = found; }

    // --- Identification and access commands -------------------------------
    // Every wrapper takes the luminaire's index first. Failed on a bad
    // index, a failed request or an answer shorter than its layout; a read
    // gives its value only when the answer was decoded.

    struct ClockReading {
        platform::DateTime time;
        bool daylightSaving = false;
        bool operator==(const ClockReading&) const = default;
    };
    struct NameReading {
        std::string name;
        uint8_t attribute = 0;  // goes back unchanged with `O`
        bool operator==(const NameReading&) const = default;
    };

    // `e`: the status record. It is also stored into the luminaire for the
    // list (status valid, login level, access state, work mode, last change).
    Read<StatusRecord> ReadStatus(int index, const RequestOptions& options);
    // `e` handed to the communication thread; the answer comes back as a
    // notification. False when the hand-off failed.
    [[nodiscard]] bool ReadStatusAsync(int index, const AsyncOptions& options);
    // Stores the luminaire's last asynchronous `e` answer, for the receiver
    // of its notification: a failed answer clears status valid, one refused
    // with flag 0x20 also clears the access state and login level.
    CommandResult StoreAsyncStatus(const AnswerNotice& notice);
    // `K`, the list poll's keep-alive, carrying its one-byte pass counter.
    [[nodiscard]] bool KeepAlive(int index, uint8_t passCounter, const AsyncOptions& options);
    // `b`: the factory record. Never shows the wait cursor.
    Read<FactoryRecord> ReadFactoryRecord(int index, const RequestOptions& options);
    // `s`: the service dates (also the access check).
    Read<ServiceDates> ReadServiceDates(int index, const RequestOptions& options);
    // `r`, `R`: the luminaire's clock and daylight-saving flag. Setting a
    // value that is not a valid date-time (or lies outside 1872..2127) fails
    // without sending anything.
    Read<ClockReading> ReadClock(int index, const RequestOptions& options);
    CommandResult WriteClock(int index, const platform::DateTime& value, bool daylightSaving);
    // `o`, `O`: the name (30 bytes) and its attribute byte, which `O` sends
    // back as `o` gave it. A name that doesn't fit goes out as zero bytes.
    Read<NameReading> ReadName(int index, const RequestOptions& options);
    CommandResult WriteName(int index, const std::string& name, uint8_t attribute);
    // `t`, `T`: the description (240 bytes). An empty text clears it; one
    // that doesn't fit the field (too long, or a character the code page
    // lacks) fails without being sent.
    Read<std::string> ReadDescription(int index, const RequestOptions& options);
    CommandResult WriteDescription(int index, const std::string& text);
    // `z`: the sensor serial number text (wait cursor, errors reported).
    Read<std::string> ReadSensorSerial(int index);
    // `L`: result code 0 = logged in. Read the status again afterwards.
    CommandResult Login(int index, const std::string& password);
    // `W`: old and new password.
    CommandResult ChangePassword(int index, const std::string& oldPassword,
                                 const std::string& newPassword);

    // --- Output control commands -------------------------------------------

    // `N` with the blink settings.
    CommandResult Blink(int index);
    // `U` standard form: start or stop the selection signal. Always shows
    // the wait cursor; reports errors when the options say so.
    enum class Signal : uint8_t { Stop = 0, Start = 1 };
    CommandResult SelectionSignal(int index, Signal signal, const RequestOptions& options);
    // `U` level form: a steady level (0.1 %) instead of the signal.
    CommandResult SelectionLevel(int index, uint16_t level);
    // `Y`: action 0 = forced 100 % on, 2 = off; gives the result code.
    static constexpr uint8_t kForceOn = 0;
    static constexpr uint8_t kForceOff = 2;
    CommandResult Force100(int index, uint8_t action);
    // `H`, `P`: play a light profile; the stop forms end a running preview.
    CommandResult PirPreview(int index, const LightProfile& profile);
    CommandResult FixPreview(int index, const LightProfile& profile);
    CommandResult StopPirPreview(int index);
    CommandResult StopFixPreview(int index);
    // `p`: progress (0.1 %, 1000 = finished, as sent) and procedure byte,
    // with the procedure's result code as the result's code (the value is
    // given whatever the code).
    struct ProcedureProgress {
        uint16_t progress = 0;
        uint8_t procedure = 0;
        bool operator==(const ProcedureProgress&) const = default;
    };
    Read<ProcedureProgress> ReadProgress(int index);
    // `*`: clears the PIR sensor maximum.
    CommandResult ResetPirMaximum(int index);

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
    bool RunScan(app::Progress& window);

    app::MessageBoxService& boxes_;
    std::vector<std::unique_ptr<CCommunicationLuminaire>> luminaires_;
    std::unique_ptr<CScanThread> scanThread_;
    RequestChannel channel_;                  // the scan command
    mutable platform::CriticalSection lock_;  // window_, foundCount_, connectChoice_
    AnswerSink* window_ = nullptr;
    int foundCount_ = 0;
    ConnectChoice connectChoice_;
    std::atomic<bool> radioFound_{false};
    bool started_ = false;
    std::atomic<bool>* closingFlag_ = nullptr;
    const SignalSettings signals_;
};

}  // namespace lnk
