/*
 * Checks that ScriptedMessageBoxes records each box's caption, text, icon and owner. Boxes that
 * ask nothing return Ok, while questions take queued answers in order and get No once the queue is
 * empty. Clear drops both the recorded boxes and the unused answers.
 */
#include <gtest/gtest.h>

#include "app/MessageFormat.h"
#include "app/ScriptedMessageBoxes.h"
#include "app/StringIds.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using app::ScriptedMessageBoxes;
namespace ids = app::ids;

// An arbitrary owner id, used to show that the owner passed in is the one recorded.
constexpr app::OwnerWindow kOwner = app::OwnerWindow::FromId(7);

TEST(MessageBoxes, ShowIdRecordsCaptionTextIconAndOwner) {
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(boxes.ShowId(kOwner, ids::kCriticalError, MessageIcon::Error), MessageButton::Ok);

    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Tarvek5 LED zed2");
    EXPECT_EQ(shown[0].text, "Critical error, please restart application.");
    EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(shown[0].owner, kOwner);
}

TEST(MessageBoxes, ShowIdOfMissingIdShowsPlaceholder) {
    ScriptedMessageBoxes boxes;
    // An id with no string still shows a box: its text is the placeholder "[Id=4242]" and its
    // caption is unchanged.
    boxes.ShowId(nullptr, 4242, MessageIcon::Warning);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "[Id=4242]");
    EXPECT_EQ(boxes.Shown()[0].caption, "Tarvek5 LED zed2");
}

TEST(MessageBoxes, ShowTextKeepsAFormattedMessage) {
    ScriptedMessageBoxes boxes;
    // ShowText records the text exactly as given, here the communication error with its insert
    // already filled in.
    boxes.ShowText(nullptr, app::FormatMessageId(ids::kCommunicationError, {"Lamp 2"}),
                   MessageIcon::Error);
    EXPECT_EQ(boxes.Texts().at(0), "Error during communication with luminaire.\nLuminaire: Lamp 2");
}

// Three answers are queued; the error box in the middle returns Ok without using one up, and the
// fourth question finds the queue empty and gets No.
TEST(MessageBoxes, QuestionsTakeScriptedAnswersInOrderThenNo) {
    ScriptedMessageBoxes boxes;
    boxes.AnswerNext(MessageButton::Yes);
    boxes.AnswerNext(MessageButton::No);
    boxes.AnswerNext(MessageButton::Yes);

    EXPECT_EQ(boxes.ShowId(nullptr, ids::kRescanQuestion, MessageIcon::Question),
              MessageButton::Yes);
    // A box that is not a question does not use up an answer.
    EXPECT_EQ(boxes.ShowId(nullptr, ids::kLoginFailed, MessageIcon::Error), MessageButton::Ok);
    EXPECT_EQ(boxes.ShowId(nullptr, ids::kRescanQuestion, MessageIcon::Question),
              MessageButton::No);
    EXPECT_EQ(boxes.ShowId(nullptr, ids::kRescanQuestion, MessageIcon::Question),
              MessageButton::Yes);
    EXPECT_EQ(boxes.ShowId(nullptr, ids::kRescanQuestion, MessageIcon::Question),
              MessageButton::No);
    // Five boxes are recorded, because answered and unanswered boxes alike are kept.
    EXPECT_EQ(boxes.Shown().size(), 5u);
}

TEST(MessageBoxes, ClearForgetsBoxesAndAnswers) {
    ScriptedMessageBoxes boxes;
    boxes.AnswerNext(MessageButton::Yes);
    boxes.ShowId(nullptr, ids::kLoginFailed, MessageIcon::Error);
    // Clear also discards the queued Yes, which the error box never used, so the next question
    // gets No.
    boxes.Clear();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(boxes.ShowId(nullptr, ids::kRescanQuestion, MessageIcon::Question),
              MessageButton::No);
}

}  // namespace
