/*
 * Implements the command-line message boxes. A thread-local pointer set by Capture sends each box
 * to the current job's result; without one, the text goes to the error stream under a lock.
 */
#include "cli/CliMessageBoxes.h"

#include "cli/TerminalText.h"

namespace cli {

namespace {
thread_local LuminaireResult* tResult = nullptr;

// A box text on one line: the flows break long texts for a window.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        line += c == '\n' ? ' ' : c;
    }
    return TerminalText::ValidUtf8(line);
}
}  // namespace

// Saves the previous target so that nested captures on one thread restore it when they end.
CliMessageBoxes::Capture::Capture(LuminaireResult& result) : previous_(tResult) {
    tResult = &result;
}

CliMessageBoxes::Capture::~Capture() {
    tResult = previous_;
}

app::MessageButton CliMessageBoxes::Show(app::OwnerWindow, const std::string&,
                                         const std::string& text, app::MessageIcon icon) {
    const bool question = icon == app::MessageIcon::Question;
    if (tResult != nullptr) {
        if (icon == app::MessageIcon::Error) {
            tResult->Fail(OneLine(text));
        } else {
            tResult->messages.push_back(OneLine(text));
        }
    } else {
        std::lock_guard lock(mutex_);
        err_ << "tarvek5-cli: " << TerminalText::Clean(OneLine(text)) << '\n';
    }
    // Boxes that are not questions are answered Ok. Questions get Yes only when answerYes_ was
    // set.
    if (!question) {
        return app::MessageButton::Ok;
    }
    return answerYes_ ? app::MessageButton::Yes : app::MessageButton::No;
}

}  // namespace cli
