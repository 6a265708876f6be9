/*
 * Records each box under the mutex and answers questions from a FIFO of scripted buttons. Shown
 * and Texts hand out copies. Clear drops both the record and any unused answers.
 */
#include "app/ScriptedMessageBoxes.h"

namespace app {

void ScriptedMessageBoxes::AnswerNext(MessageButton button) {
    std::lock_guard lock(mutex_);
    answers_.push_back(button);
}

std::vector<ScriptedMessageBoxes::Box> ScriptedMessageBoxes::Shown() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can inspect it while other threads keep showing boxes.
    return shown_;
}

std::vector<std::string> ScriptedMessageBoxes::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& box : shown_) {
        texts.push_back(box.text);
    }
    return texts;
}

void ScriptedMessageBoxes::Clear() {
    std::lock_guard lock(mutex_);
    shown_.clear();
    answers_.clear();
}

MessageButton ScriptedMessageBoxes::Show(OwnerWindow owner, const std::string& caption,
                                         const std::string& text, MessageIcon icon) {
    std::lock_guard lock(mutex_);
    shown_.push_back({owner, caption, text, icon});
    // Only Question boxes use up scripted answers; the others always answer Ok.
    if (icon != MessageIcon::Question) {
        return MessageButton::Ok;
    }
    if (answers_.empty()) {
        return MessageButton::No;
    }
    const MessageButton answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace app
