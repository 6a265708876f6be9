#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/ui/WindowFixture.h"

namespace ui::test {
namespace {

// Every button of the luminaires tab and every menu command that no other
// window test presses, pressed the way a user does on a street of two:
// which flow ran is told by the commands "Lamp 1" received, and the row
// and the boxes show what the user sees afterwards. A button wired to the
// wrong handler sends the wrong commands here.
class EveryControlTest : public WindowTest {
public:  // the case table drives the window through a reference
    using WindowTest::boxes;
    using WindowTest::firmware;
    // What "Lamp 1" received since the last Forget(), without the poll's
    // keep-alive and status requests: the command letters, the selection
    // signal and the forced output with their first data byte ("U1", "Y2").
    std::string Received() {
        std::string out;
        for (const auto& m : luminaires.at(0)->Requests()) {
            const char c = static_cast<char>(m.Command());
            if (c == 'K' || c == 'e') {
                continue;
            }
            out += c;
            if ((c == 'U' || c == 'Y') && !m.Data().empty()) {
                out += std::to_string(m.Data()[0]);
            }
        }
        return out;
    }
    void Forget() {
        for (auto* lum : luminaires) {
            lum->ClearRequests();
        }
        boxes.Clear();
    }
    void SelectLamp1() { ClickRow(RowNamed("Lamp 1")); }
    void Trigger(CDlgMain::Command command) {
        QAction* action = window->Action(command);
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    void Press(CDlgMainTab1::Button button) {
        ASSERT_TRUE(Button(button)->isEnabled()) << button;
        Button(button)->click();
    }
};

void Accept(QWidget* modal) {
    static_cast<QDialog*>(modal)
        ->findChild<QDialogButtonBox*>()
        ->button(QDialogButtonBox::Ok)
        ->click();
}
void Reject(QWidget* modal) {
    static_cast<QDialog*>(modal)->reject();
}

TEST_F(EveryControlTest, EachControlRunsItsOwnFlow) {
    using T = EveryControlTest;
    struct Case {
        const char* name;
        std::function<void(T&)> before;  // the selection and state it starts from
        std::function<void(T&)> press;
        const char* dialog;  // the class of the modal window it opens, or nullptr
        std::function<void(QWidget*)> answer;
        std::vector<std::string> boxes;
        std::string received;       // a pattern for what Lamp 1 received
        std::string communication;  // Lamp 1's row afterwards
        int selectedAfter;
    };
    const std::vector<Case> cases = {
        {"Set date/time",
         &T::SelectLamp1,
         [](T& t) { t.Press(CDlgMainTab1::kSetDateTime); },
         "ui::CDlgDate",
         Accept,
         {"Luminaire(s) date and time set successfully."},
         "rR",
         "LOGGED",
         1},
        {"Blink",
         &T::SelectLamp1,
         [](T& t) { t.Press(CDlgMainTab1::kBlink); },
         nullptr,
         {},
         {},
         "N",
         "LOGGED",
         1},
        {"100% off",
         [](T& t) {
             t.SelectLamp1();
             t.Press(CDlgMainTab1::kForceOn);
         },
         [](T& t) { t.Press(CDlgMainTab1::kForceOff); },
         nullptr,
         {},
         {},
         "Y2",
         "LOGGED",
         1},
        {"Deselect all",
         [](T& t) { t.Press(CDlgMainTab1::kSelectAll); },
         [](T& t) { t.Press(CDlgMainTab1::kDeselectAll); },
         nullptr,
         {},
         {},
         "U0",
         "LOGGED",
         0},
        {"Rescan",
         &T::SelectLamp1,
         [](T& t) {
             t.boxes.AnswerNext(app::MessageButton::Yes);
             t.Press(CDlgMainTab1::kRescan);
         },
         nullptr,
         {},
         {"Do you want to rescan for luminaires?"},
         "U0.*o",
         "LOGGED",
         0},
        {"Change password",
         &T::SelectLamp1,
         [](T& t) { t.Trigger(CDlgMain::kChangePassword); },
         "ui::CDlgChangePass",
         [](QWidget* modal) {
             QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("oldPassword")),
                              QStringLiteral("1234"));
             QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("newPassword")),
                              QStringLiteral("4321"));
             QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("repeatPassword")),
                              QStringLiteral("4321"));
             Accept(modal);
         },
         {"Password(s) changed successfully."},
         "W",
         "LOGGED",
         1},
        {"PIR sensor",
         &T::SelectLamp1,
         [](T& t) { t.Trigger(CDlgMain::kPirSensor); },
         "ui::CDlgPIRSensor",
         Reject,
         {},
         "s.*",
         "LOGGED",
         1},
        {"Light power",
         [](T& t) {
             // Thresholds these version-3 sensors take, so the block can go back.
             auto params = t.firmware[0].config->Params();
             params.dlsOnThreshold = 100;
             t.firmware[0].config->SetParams(params);
             t.SelectLamp1();
         },
         [](T& t) { t.Trigger(CDlgMain::kLightPower); },
         "ui::CDlgLightPower",
         Accept,
         {},
         "qQ",
         "LOGGED",
         1},
        {"Help",
         &T::SelectLamp1,
         [](T& t) { t.Trigger(CDlgMain::kHelp); },
         "ui::CDlgHelp",
         Reject,
         {},
         "",
         "LOGGED",
         1},
        {"About",
         &T::SelectLamp1,
         [](T& t) { t.Trigger(CDlgMain::kAbout); },
         "ui::CDlgAbout",
         Reject,
         {},
         "",
         "LOGGED",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStreet(2);
        c.before(*this);
        Forget();
        std::string shown;
        if (c.dialog != nullptr) {
            ModalAnswer::Next([&](QWidget* modal) {
                shown = modal->metaObject()->className();
                c.answer(modal);
            });
        }
        c.press(*this);
        EXPECT_EQ(shown, c.dialog != nullptr ? c.dialog : "");
        EXPECT_EQ(boxes.Texts(), c.boxes);
        const std::string received = Received();
        EXPECT_TRUE(std::regex_match(received, std::regex(c.received)))
            << "received \"" << received << "\", expected \"" << c.received << "\"";
        const int row = RowNamed("Lamp 1");
        ASSERT_GE(row, 0);
        EXPECT_EQ(List().Texts(row).communication, c.communication);
        EXPECT_EQ(static_cast<int>(List().Selection().size()), c.selectedAfter);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace ui::test
