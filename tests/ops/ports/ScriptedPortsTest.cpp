/*
 * Checks the scripted ports used in flow tests. Expected boxes, dialogs and file choices are
 * queued with chained Expect calls, and the Ports bundle that With builds over a recording list
 * host answers each call from that queue in order. A call that does not match the next step, or
 * comes after the queue is empty, is recorded as a problem instead of failing at once. Verify
 * returns those problems along with any steps never reached. Log keeps one text line per call,
 * FileRequests keeps every file request, and progress windows made through the bundle stay open to
 * inspection after the flow lets go of them.
 */
#include "ops/ports/ScriptedPorts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/ports/RecordingListHost.h"

namespace {

using app::MessageButton;
using app::MessageIcon;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The ports collect their problems here instead of failing this test, so
// the test can check that a fault is caught.
class ScriptedPortsTest : public ::testing::Test {
protected:
    ops::RecordingListHost list;
    ops::ScriptedPorts ports;
    // The bundle is built once, before any step is scripted, so Expect calls made later in a test
    // still govern calls made through it.
    ops::Ports bundle = ports.With(list);
};

TEST_F(ScriptedPortsTest, ScriptInOrderAnswersAndLeavesNoProblem) {
    ports.ExpectLogin(ops::LoginInput{"1234"})
        .ExpectBox("Sure?", MessageIcon::Question, MessageButton::Yes)
        .ExpectName(ops::NameInput{"Lamp", "East"});

    EXPECT_EQ(bundle.dialogs.AskLogin(), ops::LoginInput{"1234"});
    EXPECT_EQ(bundle.boxes.ShowText(list.Owner(), "Sure?", MessageIcon::Question),
              MessageButton::Yes);
    // The log line keeps the level and both name arguments, so the empty second name shows up as
    // "".
    EXPECT_EQ(bundle.dialogs.AskName(4, {"Old", ""}), (ops::NameInput{"Lamp", "East"}));

    EXPECT_THAT(ports.Verify(), IsEmpty());
    EXPECT_THAT(ports.Log(), ElementsAre("AskLogin", "box (question): \"Sure?\"",
                                         "AskName(level 4, \"Old\", \"\")"));
}

TEST_F(ScriptedPortsTest, UnexpectedBoxIsAProblemAndGetsTheSafeAnswer) {
    // With nothing scripted, the question box is answered No and the error box Ok, and each call
    // adds one problem: the first names the box, the second says the script has nothing more.
    EXPECT_EQ(bundle.boxes.ShowText(nullptr, "Rescan?", MessageIcon::Question), MessageButton::No);
    EXPECT_EQ(bundle.boxes.ShowText(nullptr, "Oops", MessageIcon::Error), MessageButton::Ok);
    const auto problems = ports.Verify();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_THAT(problems[0], HasSubstr("unexpected box (question): \"Rescan?\""));
    EXPECT_THAT(problems[1], HasSubstr("nothing more"));
}

TEST_F(ScriptedPortsTest, BoxWithOtherTextOrIconIsAProblem) {
    ports.ExpectBox("Login successful.", MessageIcon::Information)
        .ExpectBox("Login failed.", MessageIcon::Error);
    // Both calls carry the second step's text with the wrong icon. Each problem quotes the step
    // the script expected at that point, first one step and then the other. So a mismatched call
    // still uses up its step, and no "never came" problem follows.
    bundle.boxes.ShowText(nullptr, "Login failed.", MessageIcon::Information);
    bundle.boxes.ShowText(nullptr, "Login failed.", MessageIcon::Information);
    const auto problems = ports.Verify();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_THAT(problems[0], HasSubstr("expects box (information): \"Login successful.\""));
    EXPECT_THAT(problems[1], HasSubstr("expects box (error): \"Login failed.\""));
}

TEST_F(ScriptedPortsTest, DialogOutOfOrderAndExpectedStepNeverShownAreProblems) {
    ports.ExpectBoxId(app::ids::kSelectAtLeastOneLuminaire, MessageIcon::Error)
        .ExpectChangePassword({});
    // An AskLogin that is not the next step returns nullopt, as if cancelled, and does not use up
    // the box step. That box step and the password step then give Verify's second and third
    // problems.
    EXPECT_EQ(bundle.dialogs.AskLogin(), std::nullopt);
    const auto problems = ports.Verify();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_THAT(problems[0], HasSubstr("unexpected AskLogin"));
    EXPECT_THAT(problems[1],
                HasSubstr(app::StringTable::Load(app::ids::kSelectAtLeastOneLuminaire)));
    EXPECT_THAT(problems[2], HasSubstr("AskChangePassword never came"));
}

TEST_F(ScriptedPortsTest, SinkHearsEachProblemAsItHappens) {
    std::vector<std::string> heard;
    {
        // Built with a sink instead of a list: each problem goes to the lambda as it happens, and
        // steps still pending when the object is destroyed are reported then. That is why heard
        // holds one entry inside the scope and two after it.
        ops::ScriptedPorts strict([&](const std::string& p) { heard.push_back(p); });
        strict.ExpectSaveFile(std::filesystem::path("a.csv"));
        EXPECT_EQ(strict.AskLightPower(50), std::nullopt);
        EXPECT_EQ(heard.size(), 1u);
    }  // the save dialog never came: reported on destruction
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_THAT(heard[1], HasSubstr("ChooseSave never came"));
}

TEST_F(ScriptedPortsTest, FileDialogsReturnTheScriptedPathAndKeepTheRequest) {
    ports.ExpectOpenFile(std::filesystem::path("fw.hex")).ExpectSaveFile(std::nullopt);
    const ops::FileRequest hex{
        "Firmware upgrade, select file...", {{"Intel HEX files", {"*.hex"}}}, "hex"};
    EXPECT_EQ(bundle.files.ChooseOpen(hex), std::filesystem::path("fw.hex"));
    // A nullopt save step answers the dialog with nullopt; both requests are still kept, in call
    // order.
    EXPECT_EQ(bundle.files.ChooseSave({"Save", {}, "csv"}), std::nullopt);
    EXPECT_THAT(ports.Verify(), IsEmpty());
    ASSERT_EQ(ports.FileRequests().size(), 2u);
    EXPECT_EQ(ports.FileRequests()[0], hex);
}

TEST_F(ScriptedPortsTest, ProgressWindowsOutliveTheFlowAndCancelAsScripted) {
    // Applies to the next window made: its Cancelled turns true once Pump has been called twice.
    ports.CancelNextWindowAfterPumps(2);
    {
        auto window = bundle.progress.Make(ops::ProgressWindowKind::Wait);
        window->SetRange(86);
        ASSERT_TRUE(window->Open());
        window->Pump();
        EXPECT_FALSE(window->Cancelled());
        window->Pump();
        EXPECT_TRUE(window->Cancelled());
        window->Close();
    }
    // The next window's Open returns false, yet the window is still counted, and Opened reports
    // false for it.
    ports.FailNextWindow();
    EXPECT_FALSE(bundle.progress.Make(ops::ProgressWindowKind::Scan)->Open());

    // The ports keep every window after the flow's handles are gone, which is what lets its ranges
    // and close count be checked here.
    ASSERT_EQ(ports.WindowCount(), 2u);
    EXPECT_EQ(ports.WindowKind(0), ops::ProgressWindowKind::Wait);
    EXPECT_THAT(ports.Window(0).Ranges(), ElementsAre(86));
    EXPECT_EQ(ports.Window(0).Closes(), 1);
    EXPECT_FALSE(ports.Window(1).Opened());
    EXPECT_THAT(ports.Verify(), IsEmpty());
}

}  // namespace
