#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "app/ScriptedProgress.h"
#include "ops/ports/Dialogs.h"
#include "ops/ports/FileChooser.h"
#include "ops/ports/Ports.h"
#include "ops/ports/ProgressWindows.h"

namespace ops {

// Ports for tests, driven by a script of the boxes and dialogs a flow is
// expected to show, in order. A box or dialog the script did not expect
// next, or an expected one that never came, is a problem: reported to the
// sink at once (tests pass one that fails the test) and kept in Problems().
// Progress windows need no script; each one made is kept for inspection.
//
//   ops::ScriptedPorts ports([](const std::string& p) { ADD_FAILURE() << p; });
//   lnk::LuminaireRegistry registry(ports);   // link errors are scripted too
//   ports.ExpectLogin(ops::LoginInput{"1234"})
//        .ExpectBox("Login successful.", app::MessageIcon::Information);
//   LoginFlow::Run(registry, selection, ports.With(list));
//   ports.Verify();   // or let the destructor report what never came
class ScriptedPorts final : public app::MessageBoxService,
                            public Dialogs,
                            public FileChooser,
                            public ProgressWindows {
public:
    using ProblemSink = std::function<void(const std::string&)>;

    explicit ScriptedPorts(ProblemSink onProblem = {});
    ~ScriptedPorts() override;
    ScriptedPorts(const ScriptedPorts&) = delete;
    ScriptedPorts& operator=(const ScriptedPorts&) = delete;

    // The bundle over these ports and the given list page.
    Ports With(ListHost& list);

    // --- The script, in the order the flow meets it ----------------------
    ScriptedPorts& ExpectBox(std::string text, app::MessageIcon icon,
                             app::MessageButton answer = app::MessageButton::Ok);
    ScriptedPorts& ExpectBoxId(uint32_t id, app::MessageIcon icon,
                               app::MessageButton answer = app::MessageButton::Ok);
    ScriptedPorts& ExpectLogin(std::optional<LoginInput> answer);
    ScriptedPorts& ExpectChangePassword(std::optional<ChangePasswordInput> answer);
    ScriptedPorts& ExpectName(std::optional<NameInput> answer);
    // The date dialog: `answer` plays the user on the dialog's half.
    ScriptedPorts& ExpectDateTime(std::function<std::optional<DateTimeInput>(DateDialog&)> answer);
    ScriptedPorts& ExpectPirSensor(std::function<void(PirSensorDialog&)> answer);
    ScriptedPorts& ExpectLightPower(std::optional<uint8_t> answer);
    ScriptedPorts& ExpectOpenFile(std::optional<std::filesystem::path> answer);
    ScriptedPorts& ExpectSaveFile(std::optional<std::filesystem::path> answer);
    // The larger dialogs: `answer` plays the user on the dialog's half and
    // returns true for OK.
    ScriptedPorts& ExpectSendConfiguration(std::function<bool(SendConfigurationDialog&)> answer);
    ScriptedPorts& ExpectConfigEditor(std::function<bool(ConfigEditorDialog&)> answer);
    ScriptedPorts& ExpectSchedulerEntry(std::function<bool(SchedulerEntryDialog&)> answer);
    ScriptedPorts& ExpectSlider(std::function<bool(SliderDialog&)> answer);
    ScriptedPorts& ExpectStatus(std::function<void(StatusDialog&)> answer);
    ScriptedPorts& ExpectDriverInformation(std::function<void(DriverInformationDialog&)> answer);
    ScriptedPorts& ExpectUpgrade(std::function<bool(UpgradeDialog&)> answer);
    ScriptedPorts& ExpectAddressing(std::function<bool(AddressingDialog&)> answer);

    // Reports every expected step that never came (once) and returns all
    // problems so far.
    std::vector<std::string> Verify();
    std::vector<std::string> Problems() const;
    // Every box and dialog shown, in order: "box: <text>", "AskLogin", ...
    std::vector<std::string> Log() const;
    // The texts of the boxes shown, in order.
    std::vector<std::string> BoxTexts() const;
    // The requests the file dialogs were given.
    std::vector<FileRequest> FileRequests() const;

    // Progress windows made so far, in order, and their kinds.
    size_t WindowCount() const;
    app::ScriptedProgress& Window(size_t i);
    ProgressWindowKind WindowKind(size_t i) const;
    // The next window made presses cancel after n pumps / steps.
    void CancelNextWindowAfterPumps(int n);
    void CancelNextWindowAfterSteps(int n);
    // The next window made can't be opened.
    void FailNextWindow();

    // Dialogs
    std::optional<LoginInput> AskLogin() override;
    std::optional<ChangePasswordInput> AskChangePassword() override;
    std::optional<NameInput> AskName(int level, const NameInput& current) override;
    std::optional<DateTimeInput> AskDateTime(int level, DateDialog& dialog) override;
    void ShowPirSensor(PirSensorDialog& dialog) override;
    std::optional<uint8_t> AskLightPower(uint8_t currentPercent) override;
    bool AskSendConfiguration(SendConfigurationDialog& dialog) override;
    bool EditConfiguration(ConfigEditorDialog& dialog) override;
    bool AskSchedulerEntry(SchedulerEntryDialog& dialog) override;
    bool AskSliderValue(SliderDialog& dialog) override;
    void ShowStatus(StatusDialog& dialog) override;
    void ShowDriverInformation(DriverInformationDialog& dialog) override;
    bool RunUpgrade(UpgradeDialog& dialog) override;
    bool RunAddressing(AddressingDialog& dialog) override;

    // FileChooser
    std::optional<std::filesystem::path> ChooseOpen(const FileRequest& request) override;
    std::optional<std::filesystem::path> ChooseSave(const FileRequest& request) override;

    // ProgressWindows
    std::unique_ptr<app::Progress> Make(ProgressWindowKind kind) override;

protected:
    app::MessageButton Show(app::OwnerWindow owner, const std::string& caption,
                            const std::string& text, app::MessageIcon icon) override;

private:
    struct Step {
        std::string what;  // "box", "AskLogin", ...
        std::string text;  // a box's text
        app::MessageIcon icon = app::MessageIcon::Information;
        std::any answer;
    };

    ScriptedPorts& Expect(Step step);
    // The next step if it is `what` (logged as `logLine`); otherwise reports
    // the problem and returns nothing.
    std::optional<Step> Take(const std::string& what, const std::string& logLine);
    template <class T>
    T Answer(const std::string& what, const std::string& logLine, T fallback);
    void Report(const std::string& problem);

    mutable std::mutex mutex_;
    ProblemSink onProblem_;
    std::deque<Step> script_;
    std::vector<std::string> problems_;
    std::vector<std::string> log_;
    std::vector<std::string> boxTexts_;
    std::vector<FileRequest> fileRequests_;
    struct Made {
        ProgressWindowKind kind;
        std::shared_ptr<app::ScriptedProgress> window;
    };
    std::vector<Made> windows_;
    int nextCancelPumps_ = -1;
    int nextCancelSteps_ = -1;
    bool nextFails_ = false;
    bool verified_ = false;
};

}  // namespace ops
