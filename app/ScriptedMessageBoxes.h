#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "app/MessageBoxService.h"

namespace app {

// Message boxes for tests and headless runs: records every box and answers
// questions from a script (No when the script is empty).
//
//   ScriptedMessageBoxes boxes;
//   boxes.AnswerNext(MessageButton::Yes);
//   RunSomething(boxes);
//   EXPECT_EQ(boxes.Shown().at(0).text, "...");
class ScriptedMessageBoxes final : public MessageBoxService {
public:
    struct Box {
        OwnerWindow owner;
        std::string caption;
        std::string text;
        MessageIcon icon;
    };

    void AnswerNext(MessageButton button);
    std::vector<Box> Shown() const;
    std::vector<std::string> Texts() const;
    void Clear();

protected:
    MessageButton Show(OwnerWindow owner, const std::string& caption, const std::string& text,
                       MessageIcon icon) override;

private:
    mutable std::mutex mutex_;
    std::vector<Box> shown_;
    std::deque<MessageButton> answers_;
};

}  // namespace app
