/*
 * Plays the user for a flow under test from a queue of expected steps. Each box or dialog call
 * logs a line, then Take pops the front step if its kind matches; otherwise the call is reported
 * as a problem and a fallback answer (No, Ok, nothing or false) is returned so the flow keeps
 * running. Dialog steps carry either a ready answer or a function that acts on the dialog the flow
 * passed in. All state sits under one mutex, and the problem sink is called outside it. Progress
 * windows are not scripted: each one made is recorded with its kind and the pending cancel or fail
 * settings.
 */
#include "ops/ports/ScriptedPorts.h"

#include <utility>

#include "app/StringTable.h"

namespace ops {

namespace {

// The window handed to a flow; the ports keep the recorder alive, so a test
// can read it after the flow has destroyed its window.
class WindowHandle final : public app::Progress {
public:
    explicit WindowHandle(std::shared_ptr<app::ScriptedProgress> window)
        : window_(std::move(window)) {}
    // Every call is forwarded unchanged; the handle adds only a second shared owner.
    bool Open() override { return window_->Open(); }
    void SetRange(int upper) override { window_->SetRange(upper); }
    void Step(int delta) override { window_->Step(delta); }
    void SetText(app::ProgressText field, const std::string& text) override {
        window_->SetText(field, text);
    }
    void Pump() override { window_->Pump(); }
    bool Cancelled() override { return window_->Cancelled(); }
    void Close() override { window_->Close(); }

private:
    std::shared_ptr<app::ScriptedProgress> window_;
};

// Names for the Describe lines; an icon value outside the four cases reads as "?".
const char* IconName(app::MessageIcon icon) {
    switch (icon) {
        case app::MessageIcon::Error:
            return "error";
        case app::MessageIcon::Warning:
            return "warning";
        case app::MessageIcon::Information:
            return "information";
        case app::MessageIcon::Question:
            return "question";
    }
    return "?";
}

// Only box steps carry text and icon, so every other kind is described by its name alone:
// Describe("AskLogin", "", icon) is "AskLogin", while a warning box "Low" becomes box (warning):
// "Low".
std::string Describe(const std::string& what, const std::string& text, app::MessageIcon icon) {
    if (what != "box") {
        return what;
    }
    return std::string("box (") + IconName(icon) + "): \"" + text + "\"";
}

}  // namespace

// An empty sink is allowed; problems are then only kept for Problems() and Verify().
ScriptedPorts::ScriptedPorts(ProblemSink onProblem) : onProblem_(std::move(onProblem)) {}

ScriptedPorts::~ScriptedPorts() {
    // Verify is skipped here if the test already called it, so steps that never came are reported
    // once; otherwise the destructor reports them to the sink.
    if (!verified_) {
        Verify();
    }
}

Ports ScriptedPorts::With(ListHost& list) {
    // The four service references are this object, which must outlive the returned Ports.
    return Ports{*this, *this, *this, *this, list};
}

ScriptedPorts& ScriptedPorts::Expect(Step step) {
    // Steps are appended, so the script plays in the order the Expect calls were made.
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(step));
    return *this;
}

ScriptedPorts& ScriptedPorts::ExpectBox(std::string text, app::MessageIcon icon,
                                        app::MessageButton answer) {
    return Expect({"box", std::move(text), icon, answer});
}

ScriptedPorts& ScriptedPorts::ExpectBoxId(uint32_t id, app::MessageIcon icon,
                                          app::MessageButton answer) {
    // The id is resolved to its text when the step is written and Show compares text, so a box
    // shown by id and one shown with the same formatted text both match.
    return ExpectBox(app::StringTable::Load(id), icon, answer);
}

ScriptedPorts& ScriptedPorts::ExpectLogin(std::optional<LoginInput> answer) {
    // Each dialog step stores its answer in the any under the exact type its dialog method casts
    // back to, and its name must equal the kind string that method passes to Take.
    return Expect({"AskLogin", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectChangePassword(std::optional<ChangePasswordInput> answer) {
    return Expect({"AskChangePassword", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectName(std::optional<NameInput> answer) {
    return Expect({"AskName", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectDateTime(
    std::function<std::optional<DateTimeInput>(DateDialog&)> answer) {
    return Expect({"AskDateTime", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectPirSensor(std::function<void(PirSensorDialog&)> answer) {
    return Expect({"ShowPirSensor", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectLightPower(std::optional<uint8_t> answer) {
    return Expect({"AskLightPower", {}, {}, answer});
}

ScriptedPorts& ScriptedPorts::ExpectOpenFile(std::optional<std::filesystem::path> answer) {
    return Expect({"ChooseOpen", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectSaveFile(std::optional<std::filesystem::path> answer) {
    return Expect({"ChooseSave", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectSendConfiguration(
    std::function<bool(SendConfigurationDialog&)> answer) {
    return Expect({"AskSendConfiguration", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectConfigEditor(std::function<bool(ConfigEditorDialog&)> answer) {
    return Expect({"EditConfiguration", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectSchedulerEntry(
    std::function<bool(SchedulerEntryDialog&)> answer) {
    return Expect({"AskSchedulerEntry", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectSlider(std::function<bool(SliderDialog&)> answer) {
    return Expect({"AskSliderValue", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectStatus(std::function<void(StatusDialog&)> answer) {
    return Expect({"ShowStatus", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectDriverInformation(
    std::function<void(DriverInformationDialog&)> answer) {
    return Expect({"ShowDriverInformation", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectUpgrade(std::function<bool(UpgradeDialog&)> answer) {
    return Expect({"RunUpgrade", {}, {}, std::move(answer)});
}

ScriptedPorts& ScriptedPorts::ExpectAddressing(std::function<bool(AddressingDialog&)> answer) {
    return Expect({"RunAddressing", {}, {}, std::move(answer)});
}

void ScriptedPorts::Report(const std::string& problem) {
    // The sink is copied under the lock and called after it is released, so a sink that calls back
    // into these ports does not deadlock on the mutex.
    ProblemSink sink;
    {
        std::lock_guard lock(mutex_);
        problems_.push_back(problem);
        sink = onProblem_;
    }
    if (sink) {
        sink(problem);
    }
}

std::vector<std::string> ScriptedPorts::Verify() {
    std::vector<std::string> missing;
    {
        std::lock_guard lock(mutex_);
        // Each step left in the script becomes one problem; clearing the script means a later
        // Verify or the destructor adds none.
        verified_ = true;
        for (const Step& step : script_) {
            missing.push_back("expected " + Describe(step.what, step.text, step.icon) +
                              " never came");
        }
        script_.clear();
    }
    // Reported after the lock is dropped, since Report takes it again.
    for (const auto& problem : missing) {
        Report(problem);
    }
    // Returns every problem so far, including those reported before Verify.
    return Problems();
}

std::vector<std::string> ScriptedPorts::Problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}

std::vector<std::string> ScriptedPorts::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<std::string> ScriptedPorts::BoxTexts() const {
    std::lock_guard lock(mutex_);
    return boxTexts_;
}

std::vector<FileRequest> ScriptedPorts::FileRequests() const {
    std::lock_guard lock(mutex_);
    return fileRequests_;
}

std::optional<ScriptedPorts::Step> ScriptedPorts::Take(const std::string& what,
                                                       const std::string& logLine) {
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        // The call is logged before matching, so Log() also lists calls the script did not expect.
        log_.push_back(logLine);
        // Only the front step is compared; a matching step further back does not count, and an
        // unmatched front step stays queued for the next call.
        if (!script_.empty() && script_.front().what == what) {
            Step step = std::move(script_.front());
            script_.pop_front();
            return step;
        }
        // For example, AskLogin while a box is queued reports: unexpected AskLogin (the script
        // expects box (information): "Login successful.").
        problem = "unexpected " + logLine;
        problem += script_.empty() ? std::string(" (the script has nothing more)")
                                   : " (the script expects " +
                                         Describe(script_.front().what, script_.front().text,
                                                  script_.front().icon) +
                                         ")";
    }
    Report(problem);
    return std::nullopt;
}

template <class T>
T ScriptedPorts::Answer(const std::string& what, const std::string& logLine, T fallback) {
    auto step = Take(what, logLine);
    if (!step) {
        return fallback;
    }
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so a
    // wrongly typed answer becomes a problem and the fallback.
    if (const T* answer = std::any_cast<T>(&step->answer)) {
        return *answer;
    }
    Report("the script's answer to " + what + " has the wrong type");
    return fallback;
}

app::MessageButton ScriptedPorts::Show(app::OwnerWindow /*owner*/, const std::string& /*caption*/,
                                       const std::string& text, app::MessageIcon icon) {
    // Fallback: No for a question, Ok for any other box.
    const app::MessageButton fallback =
        icon == app::MessageIcon::Question ? app::MessageButton::No : app::MessageButton::Ok;
    const std::string line = Describe("box", text, icon);
    {
        std::lock_guard lock(mutex_);
        // Box texts are kept even when the box is unexpected, so BoxTexts() holds every box shown.
        boxTexts_.push_back(text);
    }
    auto step = Take("box", line);
    if (!step) {
        return fallback;
    }
    // The kind matched, so the step is already popped; a wrong text or icon consumes it and still
    // reports a problem.
    if (step->text != text || step->icon != icon) {
        Report("unexpected " + line + " (the script expects " +
               Describe("box", step->text, step->icon) + ")");
        return fallback;
    }
    // Unlike Answer, this uses the throwing form of any_cast; steps built by ExpectBox always hold
    // a MessageButton.
    return std::any_cast<app::MessageButton>(step->answer);
}

std::optional<LoginInput> ScriptedPorts::AskLogin() {
    return Answer<std::optional<LoginInput>>("AskLogin", "AskLogin", std::nullopt);
}

std::optional<ChangePasswordInput> ScriptedPorts::AskChangePassword() {
    return Answer<std::optional<ChangePasswordInput>>("AskChangePassword", "AskChangePassword",
                                                      std::nullopt);
}

std::optional<NameInput> ScriptedPorts::AskName(int level, const NameInput& current) {
    return Answer<std::optional<NameInput>>("AskName",
                                            "AskName(level " + std::to_string(level) + ", \"" +
                                                current.name + "\", \"" + current.description +
                                                "\")",
                                            std::nullopt);
}

std::optional<DateTimeInput> ScriptedPorts::AskDateTime(int level, DateDialog& dialog) {
    using Play = std::function<std::optional<DateTimeInput>(DateDialog&)>;
    // The step holds a function that plays the user on the flow's own dialog; an unexpected call
    // yields an empty function, so the result is nothing.
    const Play play =
        Answer<Play>("AskDateTime", "AskDateTime(level " + std::to_string(level) + ")", {});
    return play ? play(dialog) : std::nullopt;
}

void ScriptedPorts::ShowPirSensor(PirSensorDialog& dialog) {
    using Play = std::function<void(PirSensorDialog&)>;
    const Play play = Answer<Play>("ShowPirSensor", "ShowPirSensor", {});
    if (play) {
        play(dialog);
    }
}

std::optional<uint8_t> ScriptedPorts::AskLightPower(uint8_t currentPercent) {
    return Answer<std::optional<uint8_t>>(
        "AskLightPower", "AskLightPower(" + std::to_string(currentPercent) + ")", std::nullopt);
}

bool ScriptedPorts::AskSendConfiguration(SendConfigurationDialog& dialog) {
    using Play = std::function<bool(SendConfigurationDialog&)>;
    const Play play = Answer<Play>("AskSendConfiguration", "AskSendConfiguration", {});
    // An empty play function from an unexpected call gives false, a cancel; otherwise the
    // function's result is the OK or cancel answer.
    return play && play(dialog);
}

bool ScriptedPorts::EditConfiguration(ConfigEditorDialog& dialog) {
    using Play = std::function<bool(ConfigEditorDialog&)>;
    const Play play = Answer<Play>("EditConfiguration", "EditConfiguration", {});
    return play && play(dialog);
}

bool ScriptedPorts::AskSchedulerEntry(SchedulerEntryDialog& dialog) {
    using Play = std::function<bool(SchedulerEntryDialog&)>;
    const Play play = Answer<Play>("AskSchedulerEntry", "AskSchedulerEntry", {});
    return play && play(dialog);
}

bool ScriptedPorts::AskSliderValue(SliderDialog& dialog) {
    using Play = std::function<bool(SliderDialog&)>;
    const Play play = Answer<Play>("AskSliderValue", "AskSliderValue", {});
    return play && play(dialog);
}

void ScriptedPorts::ShowStatus(StatusDialog& dialog) {
    using Play = std::function<void(StatusDialog&)>;
    const Play play = Answer<Play>("ShowStatus", "ShowStatus", {});
    if (play) {
        play(dialog);
    }
}

void ScriptedPorts::ShowDriverInformation(DriverInformationDialog& dialog) {
    using Play = std::function<void(DriverInformationDialog&)>;
    const Play play = Answer<Play>("ShowDriverInformation", "ShowDriverInformation", {});
    if (play) {
        play(dialog);
    }
}

bool ScriptedPorts::RunUpgrade(UpgradeDialog& dialog) {
    using Play = std::function<bool(UpgradeDialog&)>;
    const Play play = Answer<Play>("RunUpgrade", "RunUpgrade", {});
    return play && play(dialog);
}

bool ScriptedPorts::RunAddressing(AddressingDialog& dialog) {
    using Play = std::function<bool(AddressingDialog&)>;
    const Play play = Answer<Play>("RunAddressing", "RunAddressing", {});
    return play && play(dialog);
}

std::optional<std::filesystem::path> ScriptedPorts::ChooseOpen(const FileRequest& request) {
    {
        std::lock_guard lock(mutex_);
        // The request is recorded before matching, so FileRequests() holds it even when the call
        // was unexpected.
        fileRequests_.push_back(request);
    }
    return Answer<std::optional<std::filesystem::path>>(
        "ChooseOpen", "ChooseOpen(\"" + request.title + "\")", std::nullopt);
}

std::optional<std::filesystem::path> ScriptedPorts::ChooseSave(const FileRequest& request) {
    {
        std::lock_guard lock(mutex_);
        fileRequests_.push_back(request);
    }
    return Answer<std::optional<std::filesystem::path>>(
        "ChooseSave", "ChooseSave(\"" + request.title + "\")", std::nullopt);
}

size_t ScriptedPorts::WindowCount() const {
    std::lock_guard lock(mutex_);
    return windows_.size();
}

app::ScriptedProgress& ScriptedPorts::Window(size_t i) {
    std::lock_guard lock(mutex_);
    // at throws std::out_of_range past WindowCount(); the reference stays valid after the flow
    // drops its handle, because windows_ keeps a shared owner.
    return *windows_.at(i).window;
}

ProgressWindowKind ScriptedPorts::WindowKind(size_t i) const {
    std::lock_guard lock(mutex_);
    return windows_.at(i).kind;
}

void ScriptedPorts::CancelNextWindowAfterPumps(int n) {
    std::lock_guard lock(mutex_);
    // -1 means no scripted cancel; the value applies to the next Make only.
    nextCancelPumps_ = n;
}

void ScriptedPorts::CancelNextWindowAfterSteps(int n) {
    std::lock_guard lock(mutex_);
    nextCancelSteps_ = n;
}

void ScriptedPorts::FailNextWindow() {
    std::lock_guard lock(mutex_);
    nextFails_ = true;
}

std::unique_ptr<app::Progress> ScriptedPorts::Make(ProgressWindowKind kind) {
    std::lock_guard lock(mutex_);
    auto window = std::make_shared<app::ScriptedProgress>(!nextFails_);
    window->CancelAfterPumps(nextCancelPumps_);
    window->CancelAfterSteps(nextCancelSteps_);
    // The pending settings were applied to this window and are now reset, so each setting affects
    // exactly one window.
    nextFails_ = false;
    nextCancelPumps_ = -1;
    nextCancelSteps_ = -1;
    windows_.push_back({kind, window});
    // The test keeps one shared owner in windows_ and the flow gets another through the handle.
    return std::make_unique<WindowHandle>(std::move(window));
}

}  // namespace ops
