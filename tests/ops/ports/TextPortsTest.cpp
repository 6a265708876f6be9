/*
 * Checks the two port sets that need no user. TextPorts writes each box and each progress update
 * as a line on the given stream and answers dialogs from its answers fields, with questions
 * following its yes flag; SilentPorts shows nothing.
 */
#include "ops/ports/TextPorts.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ops/ports/RecordingListHost.h"
#include "ops/ports/SilentPorts.h"

namespace {

using app::MessageButton;
using app::MessageIcon;

TEST(TextPorts, BoxesAreLinesAndQuestionsFollowTheFlag) {
    std::ostringstream err;
    ops::TextPorts text(err);
    ops::RecordingListHost list;
    const ops::Ports ports = text.With(list);
    // Line breaks in a box text are joined with " / "; error boxes get an "error:" prefix,
    // information boxes none.
    ports.boxes.ShowText(nullptr, "Luminaire error\nCode: 650", MessageIcon::Error);
    ports.boxes.ShowText(nullptr, "Login successful.", MessageIcon::Information);
    // Ask goes through the same question path, so with yes false it returns false and its line
    // ends in [no].
    EXPECT_FALSE(ports.Ask(57671));
    text.yes = true;
    EXPECT_EQ(ports.boxes.ShowText(nullptr, "Go?", MessageIcon::Question), MessageButton::Yes);
    EXPECT_EQ(err.str(),
              "error: Luminaire error / Code: 650\n"
              "Login successful.\n"
              "question: Do you want to rescan for luminaires? [no]\n"
              "question: Go? [yes]\n");
}

TEST(TextPorts, DialogsAnswerWhatWasGivenAndCancelOtherwise) {
    std::ostringstream err;
    ops::TextPorts text(err);
    // A dialog with no answer set returns nullopt, as if cancelled; ChooseSave, given no answer,
    // does the same.
    EXPECT_EQ(text.AskLogin(), std::nullopt);
    text.answers.login = ops::LoginInput{"1234"};
    text.answers.lightPower = 70;
    EXPECT_EQ(text.AskLogin(), ops::LoginInput{"1234"});
    EXPECT_EQ(text.AskLightPower(100), uint8_t{70});
    EXPECT_EQ(text.ChooseSave({}), std::nullopt);
}

TEST(TextPorts, ProgressPrintsEveryTenthAndHonoursTheCancelFlag) {
    std::ostringstream err;
    std::atomic<bool> cancel{false};
    ops::TextPorts text(err, &cancel);
    auto wait = text.Make(ops::ProgressWindowKind::Wait);
    wait->SetText(app::ProgressText::Caption, "Service file");
    wait->SetRange(20);
    ASSERT_TRUE(wait->Open());
    // Each step is one twentieth of the range, so five steps reach 25%, and after the 0% line only
    // the 10% and 20% marks print.
    for (int i = 0; i < 5; ++i) {
        wait->Step();
    }
    EXPECT_FALSE(wait->Cancelled());
    // Cancelled reads the shared atomic flag on each call, so setting it from outside is seen at
    // once; Close then prints a cancelled line.
    cancel = true;
    EXPECT_TRUE(wait->Cancelled());
    wait->Close();
    EXPECT_EQ(err.str(),
              "Service file\nService file 0%\nService file 10%\nService file 20%\n"
              "Service file cancelled\n");
}

TEST(SilentPorts, ShowNothingAndCancelEveryDialog) {
    ops::SilentPorts silent;
    ops::RecordingListHost list;
    const ops::Ports ports = silent.With(list);
    // SilentPorts answers a question no, cancels dialogs, and gives windows that open and never
    // cancel.
    EXPECT_FALSE(ports.Ask(57671));
    EXPECT_EQ(silent.AskLogin(), std::nullopt);
    auto window = silent.Make(ops::ProgressWindowKind::Scan);
    EXPECT_TRUE(window->Open());
    EXPECT_FALSE(window->Cancelled());
}

}  // namespace
