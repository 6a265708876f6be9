#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/MessageBoxService.h"
#include "ops/ports/Dialogs.h"
#include "ops/ports/FileChooser.h"
#include "ops/ports/Ports.h"
#include "ops/ports/ProgressWindows.h"

namespace ops {

// Ports for a terminal: every box is a line on the error stream (questions
// are answered by a flag and say how), the dialogs answer from values given
// beforehand (a command line's options; nothing given is Cancel), progress
// windows print lines.
//
//   ops::TextPorts text(std::cerr);
//   text.answers.login = ops::LoginInput{password};
//   text.yes = options.yes;
//   LoginAction::Run(ActionContext{registry, selection, text.With(list)});
class TextPorts final : public app::MessageBoxService,
                        public Dialogs,
                        public FileChooser,
                        public ProgressWindows {
public:
    // What the dialogs answer.
    struct Answers {
        std::optional<LoginInput> login;
        std::optional<ChangePasswordInput> changePassword;
        std::optional<NameInput> name;
        std::optional<DateTimeInput> dateTime;
        std::optional<uint8_t> lightPower;
        std::optional<std::filesystem::path> openFile;
        std::optional<std::filesystem::path> saveFile;
    };

    explicit TextPorts(std::ostream& err, const std::atomic<bool>* cancel = nullptr);

    Ports With(ListHost& list);

    Answers answers;
    // The answer to every question.
    bool yes = false;

    std::optional<LoginInput> AskLogin() override;
    std::optional<ChangePasswordInput> AskChangePassword() override;
    std::optional<NameInput> AskName(int level, const NameInput& current) override;
    std::optional<DateTimeInput> AskDateTime(int level, DateDialog& dialog) override;
    void ShowPirSensor(PirSensorDialog& dialog) override;
    std::optional<uint8_t> AskLightPower(uint8_t currentPercent) override;
    // The larger dialogs have no text form: Cancel, said on the stream.
    bool AskSendConfiguration(SendConfigurationDialog& dialog) override;
    bool EditConfiguration(ConfigEditorDialog& dialog) override;
    bool AskSchedulerEntry(SchedulerEntryDialog& dialog) override;
    bool AskSliderValue(SliderDialog& dialog) override;
    void ShowStatus(StatusDialog& dialog) override;
    void ShowDriverInformation(DriverInformationDialog& dialog) override;
    bool RunUpgrade(UpgradeDialog& dialog) override;
    bool RunAddressing(AddressingDialog& dialog) override;

    std::optional<std::filesystem::path> ChooseOpen(const FileRequest& request) override;
    std::optional<std::filesystem::path> ChooseSave(const FileRequest& request) override;

    std::unique_ptr<app::Progress> Make(ProgressWindowKind kind) override;

protected:
    app::MessageButton Show(app::OwnerWindow owner, const std::string& caption,
                            const std::string& text, app::MessageIcon icon) override;

private:
    bool NoTextForm(const char* dialog);

    std::ostream& err_;
    const std::atomic<bool>* cancel_;
};

}  // namespace ops
