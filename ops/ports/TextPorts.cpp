/*
 * Serves a flow from a terminal: boxes become lines on the error stream, questions are answered
 * from the yes flag, and dialogs return the preset answers instead of asking. Dialogs with no text
 * form print that they are unavailable and count as cancelled. Progress windows print to the same
 * stream and are cancelled through the shared atomic flag, if one was given.
 */
#include "ops/ports/TextPorts.h"

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/dialogs/DateDialog.h"
#include "ops/dialogs/PirSensorDialog.h"
#include "ops/ports/TextProgress.h"

namespace ops {

namespace {

// Information boxes print with no prefix, so plain messages read as ordinary output.
const char* Prefix(app::MessageIcon icon) {
    switch (icon) {
        case app::MessageIcon::Error:
            return "error: ";
        case app::MessageIcon::Warning:
            return "warning: ";
        case app::MessageIcon::Question:
            return "question: ";
        case app::MessageIcon::Information:
            break;
    }
    return "";
}

// A box's text on one line: line breaks become " / ".
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            line += " / ";
        } else if (c != '\r') {
            line += c;
        }
    }
    return line;
}

}  // namespace

TextPorts::TextPorts(std::ostream& err, const std::atomic<bool>* cancel)
    : err_(err), cancel_(cancel) {}

Ports TextPorts::With(ListHost& list) {
    return Ports{*this, *this, *this, *this, list};
}

app::MessageButton TextPorts::Show(app::OwnerWindow /*owner*/, const std::string& /*caption*/,
                                   const std::string& text, app::MessageIcon icon) {
    err_ << Prefix(icon) << OneLine(text);
    if (icon == app::MessageIcon::Question) {
        // The answer is printed with the question, so the output shows which way each question
        // went without any input being read.
        err_ << (yes ? " [yes]" : " [no]");
    }
    err_ << '\n';
    // Non-questions return Ok whatever yes is set to.
    if (icon != app::MessageIcon::Question) {
        return app::MessageButton::Ok;
    }
    return yes ? app::MessageButton::Yes : app::MessageButton::No;
}

std::optional<LoginInput> TextPorts::AskLogin() {
    return answers.login;
}

std::optional<ChangePasswordInput> TextPorts::AskChangePassword() {
    return answers.changePassword;
}

std::optional<NameInput> TextPorts::AskName(int /*level*/, const NameInput& /*current*/) {
    return answers.name;
}

std::optional<DateTimeInput> TextPorts::AskDateTime(int /*level*/, DateDialog& dialog) {
    // The dialog's read comes first, as in the window: a luminaire that
    // can't be read gets nothing written.
    if (!dialog.Open()) {
        return std::nullopt;
    }
    if (dialog.TimeTextVisible()) {
        err_ << "luminaire clock: " << dialog.DateText() << ' ' << dialog.TimeText() << '\n';
    }
    return answers.dateTime;
}

void TextPorts::ShowPirSensor(PirSensorDialog& dialog) {
    // The label's table string is printed directly before the value, with no separator added here.
    err_ << app::StringTable::Load(app::ids::kLabelPirMaximum) << dialog.ValueText() << '\n';
}

std::optional<uint8_t> TextPorts::AskLightPower(uint8_t /*currentPercent*/) {
    return answers.lightPower;
}

// Prints the dialog's name and returns false, which the bool dialogs pass on as a cancel; the void
// ones ignore it.
bool TextPorts::NoTextForm(const char* dialog) {
    err_ << dialog << ": not available on a terminal\n";
    return false;
}

bool TextPorts::AskSendConfiguration(SendConfigurationDialog&) {
    return NoTextForm("Send configuration");
}

bool TextPorts::EditConfiguration(ConfigEditorDialog&) {
    return NoTextForm("Configuration editor");
}

bool TextPorts::AskSchedulerEntry(SchedulerEntryDialog&) {
    return NoTextForm("Scheduler entry");
}

bool TextPorts::AskSliderValue(SliderDialog&) {
    return NoTextForm("Value");
}

void TextPorts::ShowStatus(StatusDialog&) {
    NoTextForm("Luminaire status");
}

void TextPorts::ShowDriverInformation(DriverInformationDialog&) {
    NoTextForm("Driver information");
}

bool TextPorts::RunUpgrade(UpgradeDialog&) {
    return NoTextForm("Firmware upgrade");
}

bool TextPorts::RunAddressing(AddressingDialog&) {
    return NoTextForm("Addressing procedure");
}

std::optional<std::filesystem::path> TextPorts::ChooseOpen(const FileRequest&) {
    return answers.openFile;
}

std::optional<std::filesystem::path> TextPorts::ChooseSave(const FileRequest&) {
    return answers.saveFile;
}

std::unique_ptr<app::Progress> TextPorts::Make(ProgressWindowKind kind) {
    // Splash and Scan share one label; only Wait gets its own.
    const char* label = kind == ProgressWindowKind::Wait ? "Please wait..." : "Scanning luminaires";
    return std::make_unique<TextProgress>(err_, label, cancel_);
}

}  // namespace ops
