// Set date and time, change passwords, blink and force: the walk over the
// selection and the summaries.

#include "StreetFixture.h"
#include "app/StringIds.h"
#include "ops/dialogs/DateDialog.h"
#include "ops/luminaires/BlinkAction.h"
#include "ops/luminaires/ChangePasswordAction.h"
#include "ops/luminaires/ForceAction.h"
#include "ops/luminaires/SetDateTimeAction.h"
#include "platform/ByteWriter.h"

namespace {

using app::MessageIcon;
using testing_ops::CommunicationErrorText;
using testing_ops::NotLoggedInText;

class MultiActions : public testing_ops::StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        Street(2);
    }
};

// A fixed moment typed into the date dialog. Its fields come back unchanged as each firmware
// clock's formatted "2031-05-17 12:00:00".
const platform::DateTime kNoon = platform::DateTime::FromFields({2031, 5, 17, 12, 0, 0});

// With two luminaires selected, the date prompt comes up at level 4 and no `r` request is made
// first. The same time and daylight-saving flag then reach both luminaires, and the success box
// follows.
TEST_F(MultiActions, DateAndTimeGoToEveryLuminaireUnchanged) {
    ports
        .ExpectDateTime([](ops::DateDialog& dialog) -> std::optional<ops::DateTimeInput> {
            EXPECT_TRUE(dialog.Open());  // several: nothing is read
            return ops::DateTimeInput{kNoon, true};
        })
        .ExpectBox("Luminaire(s) date and time set successfully.", MessageIcon::Information);
    auto action = Action(Indices({1, 2}));
    EXPECT_TRUE(ops::SetDateTimeAction::Run(action).Succeeded());
    // The first port call is the date prompt at compatibility level 4, the level the fixture's
    // current firmware identity gives.
    EXPECT_EQ(ports.Log().front(), "AskDateTime(level 4)");
    for (const int n : {1, 2}) {
        EXPECT_EQ(Sent(n, 'r'), 0u);
        EXPECT_EQ(Firmware(n).ClockNow().Format(), "2031-05-17 12:00:00");
        EXPECT_TRUE(Firmware(n).DaylightSaving());
    }
}

// Lamp 2 refuses at login level 0. Its not-logged-in box shows first, then the error summary, and
// only Lamp 2's index is returned in failed.
TEST_F(MultiActions, DateRefusedByOneLuminaireEndsWithTheErrorSummary) {
    Emu(2).SetLoginLevel(0);
    ports.ExpectDateTime([](ops::DateDialog&) {
             return ops::DateTimeInput{kNoon, false};
         })
        .ExpectBox(NotLoggedInText("Lamp 2"), MessageIcon::Error)
        .ExpectBox("There were errors during setting luminaire(s) date and time.",
                   MessageIcon::Error);
    auto action = Action(Indices({1, 2}));
    EXPECT_EQ(ops::SetDateTimeAction::Run(action).failed, Indices({2}));
}

// The dialog's old password "1234" does not match the "5555" set on Lamp 2. Lamp 1 takes "4321",
// while Lamp 2 answers with code 602 in its own box and keeps its password.
TEST_F(MultiActions, PasswordChangeReportsEachLuminairesCode) {
    Firmware(2).SetPassword("5555");
    ports.ExpectChangePassword(ops::ChangePasswordInput{"1234", "4321"})
        .ExpectBox("Access control error\nCode: 602\nLuminaire: Lamp 2", MessageIcon::Error)
        .ExpectBox("There were errors during changing password(s).", MessageIcon::Error);
    auto action = Action(Indices({1, 2}));
    EXPECT_EQ(ops::ChangePasswordAction::Run(action).failed, Indices({2}));
    EXPECT_EQ(Firmware(1).Password(), "4321");
    EXPECT_EQ(Firmware(2).Password(), "5555");

    // A second run on Lamp 1 alone, using its new password as the old one, ends in the success
    // box, which shows the first change took effect.
    ports.ExpectChangePassword(ops::ChangePasswordInput{"4321", "1111"})
        .ExpectBox("Password(s) changed successfully.", MessageIcon::Information);
    auto again = Action(Indices({1}));
    EXPECT_TRUE(ops::ChangePasswordAction::Run(again).Succeeded());
}

// No box is scripted for the first run, so a successful blink must show nothing at all.
TEST_F(MultiActions, BlinkSaysNothingOnSuccessAndOnlyTheLoginMessageWhenRefused) {
    auto action = Action(Indices({1, 2}));
    EXPECT_TRUE(ops::BlinkAction::Run(action).Succeeded());
    EXPECT_EQ(Firmware(1).BlinkCount(), 1);
    EXPECT_EQ(Firmware(2).BlinkCount(), 1);

    // A refused login shows only the not-logged-in box, and the run still counts as succeeded.
    Emu(1).SetLoginLevel(0);
    ports.ExpectBox(NotLoggedInText("Lamp 1"), MessageIcon::Error);
    auto refused = Action(Indices({1}));
    EXPECT_TRUE(ops::BlinkAction::Run(refused).Succeeded());

    // With `N` silenced on Lamp 2, there is one summary box asking to check communication, and
    // Lamp 2 is returned in failed.
    Emu(2).SetSilent('N', true);
    ports.ExpectBox(
        "There were errors during sending blink command.\nPlease check communication status, and "
        "try again.",
        MessageIcon::Error);
    auto lost = Action(Indices({2}));
    EXPECT_EQ(ops::BlinkAction::Run(lost).failed, Indices({2}));
}

// After forcing on, Lamp 1's communication column reads "100%". It was re-read with exactly one
// `e` request, and the list's controls were updated once.
TEST_F(MultiActions, ForceOnShowsInTheAccessStateAndForceOffUndoesIt) {
    auto on = Action(Indices({1, 2}));
    EXPECT_TRUE(ops::ForceAction::Run(on, ops::ForceAction::Mode::On).Succeeded());
    EXPECT_TRUE(Firmware(1).Forced());
    EXPECT_EQ(Lum(1).CommunicationText(), "100%");
    EXPECT_EQ(Sent(1, 'e'), 1u);
    EXPECT_EQ(list.controlUpdates, 1);

    // Forcing off on Lamp 1 alone brings its communication text back to "LOGGED".
    auto off = Action(Indices({1}));
    EXPECT_TRUE(ops::ForceAction::Run(off, ops::ForceAction::Mode::Off).Succeeded());
    EXPECT_FALSE(Firmware(1).Forced());
    EXPECT_EQ(Lum(1).CommunicationText(), "LOGGED");
}

// Lamp 1 answers `Y` with a zero byte and code 102, shown as a generic error, while Lamp 2 never
// answers. Both fail, only Lamp 1 gets its own box, the summary is an information box, and Lamp 1
// is not re-read with `e`.
TEST_F(MultiActions, ForceFailuresEndWithTheInformationBox) {
    platform::ByteWriter code;
    code.U8(0).U16(102);
    Answer(1, 'Y', 0, std::move(code).Take());
    Emu(2).SetSilent('Y', true);
    ports.ExpectBox("Generic error\nCode: 102\nLuminaire: Lamp 1", MessageIcon::Error)
        .ExpectBox("Not in all luminaires emergency mode was set successfully.",
                   MessageIcon::Information);
    auto action = Action(Indices({1, 2}));
    EXPECT_EQ(ops::ForceAction::Run(action, ops::ForceAction::Mode::On).failed, Indices({1, 2}));
    EXPECT_EQ(Sent(1, 'e'), 0u);
}

// One box is scripted per call. Each of the five runs on an empty selection shows it and reports
// ran as false.
TEST_F(MultiActions, EveryActionWantsASelection) {
    for (int i = 0; i < 5; ++i) {
        ports.ExpectBox("Select at least one luminaire.", MessageIcon::Error);
    }
    auto none = Action({});
    EXPECT_FALSE(ops::SetDateTimeAction::Run(none).ran);
    EXPECT_FALSE(ops::ChangePasswordAction::Run(none).ran);
    EXPECT_FALSE(ops::BlinkAction::Run(none).ran);
    EXPECT_FALSE(ops::ForceAction::Run(none, ops::ForceAction::Mode::On).ran);
    EXPECT_FALSE(ops::ForceAction::Run(none, ops::ForceAction::Mode::Off).ran);
}

}  // namespace
