/*
 * Runs the login action over a street of two emulated luminaires that start logged out, scripting
 * the password dialog and the expected boxes through the fixture's ports. A successful walk logs
 * each selected luminaire in, reads its status once, refreshes rows in selection order and makes
 * the list busy and then idle again. Failures are collected as registry indices in the result and
 * summed up by one closing box whose wording depends on whether some or all failed. A cancelled
 * dialog, an empty selection or a luminaire in its bootloader stop the action before any login
 * request.
 */
#include "ops/luminaires/LoginAction.h"

#include <functional>

#include "StreetFixture.h"
#include "app/StringIds.h"

namespace {

using app::MessageIcon;
using ops::LoginAction;
using testing_ops::CommunicationErrorText;

class Login : public testing_ops::StreetTest {
public:  // the case table arranges through a reference
    void SetUp() override {
        StreetTest::SetUp();
        Street(2);
        for (auto* emu : emus) {
            // Level 0 on every emulator so each luminaire answers as not logged in until the
            // action runs.
            emu->SetLoginLevel(0);
        }
    }
};

TEST_F(Login, EveryLuminaireAcceptsThePasswordAndShowsLogged) {
    ports.ExpectLogin(ops::LoginInput{"1234"})
        .ExpectBox("Login successful.", MessageIcon::Information);
    auto action = Action(Indices({2, 1}));
    const auto result = LoginAction::Run(action);
    EXPECT_TRUE(result.Succeeded());
    for (const int n : {1, 2}) {
        EXPECT_EQ(Lum(n).CommunicationText(), "LOGGED");
        // One 'e' status read per luminaire follows its login.
        EXPECT_EQ(Sent(n, 'e'), 1u);
    }
    // Rows follow in selection order; the page was busy walking and is idle again.
    EXPECT_EQ(list.refreshed, Indices({2, 1}));
    // The list goes busy (false) for the walk and idle (true) after it, and the buttons are
    // decided once.
    EXPECT_EQ(list.idleChanges, (std::vector<bool>{false, true}));
    EXPECT_EQ(list.controlUpdates, 1);
}

TEST_F(Login, SummaryTellsHowManyFailed) {
    struct Case {
        const char* name;
        std::vector<int> selected;  // luminaire numbers
        std::function<void(Login&)> arrange;
        // Every box is expected with the error icon, so only the texts differ between cases.
        std::vector<std::string> boxes;  // after the dialog, all errors
        std::vector<int> failed;
    };
    const std::vector<Case> cases = {
        {"one refuses the password",
         {1, 2},
         [](Login& t) { t.Firmware(2).SetPassword("9999"); },
         {"Login failed on some luminaires. Check status and try again."},
         {2}},
        {"both refuse",
         {1, 2},
         [](Login& t) {
             // A password other than the dialog's 1234 makes each firmware refuse the login.
             t.Firmware(1).SetPassword("9999");
             t.Firmware(2).SetPassword("9999");
         },
         {"Login failed."},
         {1, 2}},
        // Even for a single luminaire: the all-failed mark was cleared.
        {"accepted but the status read fails",
         {1},
         [](Login& t) { t.Emu(1).SetSilent('e', true); },
         {CommunicationErrorText("Lamp 1"),
          "Login failed on some luminaires. Check status and try again."},
         {1}},
        {"no answer to the login",
         {1, 2},
         [](Login& t) {
             // With no answer to 'L' from either luminaire, all count as failed.
             t.Emu(1).SetSilent('L', true);
             t.Emu(2).SetSilent('L', true);
         },
         {"Login failed."},
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt per case so passwords and silences from the previous case do not carry over.
        TearDown();
        SetUp();
        c.arrange(*this);
        ports.ExpectLogin(ops::LoginInput{"1234"});
        for (const auto& box : c.boxes) {
            ports.ExpectBox(box, MessageIcon::Error);
        }
        std::vector<int> selection;
        for (const int n : c.selected) {
            // Cases name luminaires by number, while result.failed holds registry indices, so both
            // sides go through Index.
            selection.push_back(Index(n));
        }
        auto action = Action(selection);
        const auto result = LoginAction::Run(action);
        std::vector<int> failed;
        for (const int n : c.failed) {
            failed.push_back(Index(n));
        }
        EXPECT_EQ(result.failed, failed);
        EXPECT_TRUE(ports.Verify().empty());
    }
}

TEST_F(Login, CancelledDialogSendsNothing) {
    ports.ExpectLogin(std::nullopt);
    auto action = Action(Indices({1}));
    // ran stays false: the cancel ends the action before any walk, so no 'L' is sent.
    EXPECT_FALSE(LoginAction::Run(action).ran);
    EXPECT_EQ(Sent(1, 'L'), 0u);
}

TEST_F(Login, NothingSelectedOrALuminaireInItsBootloaderStopsBeforeTheDialog) {
    ports.ExpectBox("Select at least one luminaire.", MessageIcon::Error);
    auto none = Action({});
    EXPECT_FALSE(LoginAction::Run(none).ran);

    TearDown();
    // Only the base SetUp, so this street is built by hand with luminaire 2 in its bootloader.
    StreetTest::SetUp();
    Add(1);
    Add(2, {"BOOT", 1, 3, 0, false});
    Scan();
    // One bootloader luminaire in the selection refuses the whole action before the dialog, so
    // even luminaire 1 receives no login.
    ports.ExpectBox("Error - version incompatibility.", MessageIcon::Error);
    auto mixed = Action(Indices({1, 2}));
    EXPECT_FALSE(LoginAction::Run(mixed).ran);
    EXPECT_EQ(Sent(1, 'L'), 0u);
}

}  // namespace
