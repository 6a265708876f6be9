/*
 * Tests the luminaires tab through the real main window on emulated streets. Each test opens a
 * street with the WindowTest fixture, drives the list, header and buttons as a user would, and
 * checks what the list model, the view, the message boxes and the luminaires' received commands
 * show afterwards. A modal dialog is answered by a callback queued with ModalAnswer::Next before
 * the click that opens it, so the answer is in place when the dialog shows. SplashTest reuses the
 * same fixture to cancel the first scan from the splash window.
 */
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include "ops/luminaires/RowTexts.h"
#include "platform/DateTime.h"
#include "tests/ui/WindowFixture.h"
#include "ui/dialogs/CDlgLogin.h"
#include "ui/dialogs/CDlgName.h"

namespace ui::test {
namespace {

using Column = ops::RowTexts::Column;

// The four lamps cover the states the first scan reports: logged in, password needed, in the
// bootloader, and one whose firmware recorded a parameter change at a known clock time.
TEST_F(WindowTest, FirstScanFillsTheListWithEachLuminairesState) {
    platform::DateFields now;
    ASSERT_TRUE(platform::DateTime::Now().ToFields(now));
    // The time is built from today's date so the Modified column shows "Today 08:05" rather than a
    // full date; if today cannot be split into fields the test stops here.
    const auto today0805 = platform::DateTime::FromFields({now.year, now.month, now.day, 8, 5, 0});
    Open({
        {"Logged", 1, false, {}},
        {"Locked", 0, false, {}},
        {"Booting", 1, true, {}},
        {"Changed", 1, false,
         [&](sim::FullFirmware& fw) {
             // The clock is set before the parameter change is marked, so the change carries
             // today's 08:05 timestamp that the last check reads back.
             fw.application->SetClock(today0805, false);
             fw.application->MarkParameterChange();
         }},
    });
    ASSERT_EQ(List().RowCount(), 4);
    // The view's model must hold as many rows as the list, or some luminaires would be missing
    // from the screen.
    EXPECT_EQ(View().model()->rowCount(), 4);
    EXPECT_EQ(List().Texts(RowNamed("Logged")).communication, "LOGGED");
    EXPECT_EQ(List().Texts(RowNamed("Locked")).communication, "PASSWORD");
    const auto boot = List().Texts(RowNamed("Booting"));
    EXPECT_EQ(boot.communication, "BOOT");
    // A luminaire in BOOT has no modified time or mode to show, so both columns read "-".
    EXPECT_EQ(boot.modified, "-");
    EXPECT_EQ(boot.mode, "-");
    EXPECT_EQ(List().Texts(RowNamed("Changed")).modified, "Today 08:05");
    // What the view draws is the model's text.
    const QModelIndex cell = View().model()->index(RowNamed("Booting"), Column::Communication);
    EXPECT_EQ(cell.data().toString(), QStringLiteral("BOOT"));
}

// At most seven luminaires connect in one scan, so the list never holds ten
// rows here; the textual order of "10" is the comparison's own test.
TEST_F(WindowTest, HeaderClicksSortAndNameTwiceSortsDescending) {
    OpenStreet(7);
    ASSERT_EQ(List().RowCount(), 7);
    ClickHeader(Column::Number);  // "#" is the sort column already: descending
    EXPECT_EQ(Column(Column::Number),
              (std::vector<std::string>{"7", "6", "5", "4", "3", "2", "1"}));
    // SortArrow packs the column and the direction into one signed value: the column is offset by
    // one so that column 0 can still carry a sign, and negative means descending; Number
    // descending therefore gives -(Number + 1).
    EXPECT_EQ(View().SortArrow(), -(Column::Number + 1));
    ClickHeader(Column::Number);
    EXPECT_EQ(Column(Column::Number),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));

    // The first click on Name sorts ascending and the second reverses it; the check below walks
    // the names backwards with a case-insensitive comparison, so it passes only if the list is
    // descending.
    ClickHeader(Column::Name);
    ClickHeader(Column::Name);
    const auto names = Column(Column::Name);
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend(), [](const auto& a, const auto& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) <
               0;
    }));
    EXPECT_EQ(View().SortArrow(), -(Column::Name + 1));
    EXPECT_TRUE(View().header()->isSortIndicatorShown());
    EXPECT_EQ(View().header()->sortIndicatorSection(), static_cast<int>(Column::Name));
    // Qt's "ascending" indicator is the down arrow the list shows for descending.
    EXPECT_EQ(View().header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(WindowTest, ClicksToggleOneRowEachAndDriveTheSelectionSignal) {
    OpenStreet(3);
    // Each plain click toggles its own row and leaves the others as they are, so three clicks
    // select three rows.
    ClickRow(0);
    ClickRow(1);
    ClickRow(2);
    EXPECT_EQ(View().selectionModel()->selectedRows().size(), 3);
    // Clicking row 1 a second time deselects only that row; rows 0 and 2 stay selected in both the
    // list and the view.
    ClickRow(1);
    EXPECT_TRUE(List().IsSelected(0));
    EXPECT_FALSE(List().IsSelected(1));
    EXPECT_TRUE(List().IsSelected(2));
    const auto shown = View().selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 2);

    // The luminaire of row 1 was told to start its signal, then to stop.
    const int lum = List().IndexOf(1);
    // IndexOf maps the view row to the luminaire's index, which need not match once the list is
    // sorted; its two 'U' commands carry 1 when selected and then 0 when deselected.
    const auto signalCommands = Sent(lum, 'U');
    ASSERT_EQ(signalCommands.size(), 2u);
    EXPECT_EQ(signalCommands[0].Data()[0], 1);
    EXPECT_EQ(signalCommands[1].Data()[0], 0);
}

TEST_F(WindowTest, EmptyListEnablesOnlyRescan) {
    OpenStreet(0);
    // Every button index up to kButtonCount is checked, so a button added later is covered as
    // well; only Rescan may be on.
    for (int b = 0; b < CDlgMainTab1::kButtonCount; ++b) {
        EXPECT_EQ(Button(static_cast<CDlgMainTab1::Button>(b))->isEnabled(),
                  b == CDlgMainTab1::kRescan)
            << b;
    }
    for (auto command : {CDlgMain::kFirmwareUpgrade, CDlgMain::kAddressing,
                         CDlgMain::kDriverInformation, CDlgMain::kChangePassword,
                         CDlgMain::kServiceFile, CDlgMain::kPirSensor, CDlgMain::kLightPower}) {
        EXPECT_FALSE(window->Action(command)->isEnabled()) << command;
    }
}

TEST_F(WindowTest, TwoSelectedLeaveOnlyChangePasswordAmongTheTools) {
    OpenStreet(3);
    ClickRow(0);
    ClickRow(2);
    // Change password works on several luminaires at once, so it alone among the tools stays on
    // with two rows selected, and so does Set name among the buttons.
    EXPECT_TRUE(window->Action(CDlgMain::kChangePassword)->isEnabled());
    for (auto command :
         {CDlgMain::kFirmwareUpgrade, CDlgMain::kAddressing, CDlgMain::kDriverInformation,
          CDlgMain::kServiceFile, CDlgMain::kPirSensor, CDlgMain::kLightPower}) {
        EXPECT_FALSE(window->Action(command)->isEnabled()) << command;
    }
    EXPECT_FALSE(Button(CDlgMainTab1::kStatus)->isEnabled());
    EXPECT_TRUE(Button(CDlgMainTab1::kSetName)->isEnabled());

    // One selected: the single-luminaire tools come on; the other tab turns
    // every tool off again.
    ClickRow(2);
    EXPECT_TRUE(window->Action(CDlgMain::kServiceFile)->isEnabled());
    EXPECT_TRUE(window->Action(CDlgMain::kLightPower)->isEnabled());
    // Switching to the other tab turns the menu tools off, while the luminaires tab's buttons keep
    // the state they had.
    window->SelectTab(1);
    for (auto command : {CDlgMain::kFirmwareUpgrade, CDlgMain::kChangePassword,
                         CDlgMain::kServiceFile, CDlgMain::kPirSensor}) {
        EXPECT_FALSE(window->Action(command)->isEnabled()) << command;
    }
    EXPECT_TRUE(Button(CDlgMainTab1::kStatus)->isEnabled());  // buttons keep their state
}

TEST_F(WindowTest, LoginThroughTheDialogLogsEverySelectedLuminaireIn) {
    // With login 0 the luminaires start not logged in, so Login is enabled once they are all
    // selected.
    OpenStreet(2, /*login=*/0);
    Button(CDlgMainTab1::kSelectAll)->click();
    ASSERT_TRUE(Button(CDlgMainTab1::kLogin)->isEnabled());
    bool sawDialog = false;
    ModalAnswer::Next([&](QWidget* modal) {
        sawDialog = qobject_cast<CDlgLogin*>(modal) != nullptr;
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("password"));
        QTest::keyClicks(field, QStringLiteral("12ab345"));  // letters and a fifth digit refused
        // The field takes digits only, and at most four: "12ab345" loses its letters to give
        // "12345", and the fifth digit is refused, leaving "1234".
        EXPECT_EQ(field->text(), QStringLiteral("1234"));
        static_cast<QDialog*>(modal)->accept();
    });
    Button(CDlgMainTab1::kLogin)->click();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Login successful."});
    EXPECT_EQ(Column(Column::Communication), (std::vector<std::string>{"LOGGED", "LOGGED"}));
    // Once every selected luminaire is logged in there is nothing left to log in, so Login turns
    // off.
    EXPECT_FALSE(Button(CDlgMainTab1::kLogin)->isEnabled());
}

TEST_F(WindowTest, EmptyLoginIsRefusedAndTheDialogStaysOpen) {
    OpenStreet(1, /*login=*/0);
    ClickRow(0);
    ModalAnswer::Next([&](QWidget* modal) {
        auto* ok = modal->findChild<QDialogButtonBox*>();
        ok->button(QDialogButtonBox::Ok)->click();  // empty: refused, stays open
        EXPECT_TRUE(modal->isVisible());
        static_cast<QDialog*>(modal)->reject();
    });
    Button(CDlgMainTab1::kLogin)->click();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Password can't be empty."});
    // No 'L' command reaching luminaire 0 shows that the refused dialog never started a login.
    EXPECT_TRUE(Sent(0, 'L').empty());
}

TEST_F(WindowTest, SetNameOnThreeWritesTheSameNameToEach) {
    OpenStreet(3);
    Button(CDlgMainTab1::kSelectAll)->click();
    ModalAnswer::Next([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<CDlgName*>(modal), nullptr);
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("name"));
        // With several luminaires selected there is no single name to offer, so the name field
        // starts empty.
        EXPECT_TRUE(name->text().isEmpty());  // several selected: the dialog starts empty
        QTest::keyClicks(name, QStringLiteral("Harbour Rd"));
        QTest::keyClicks(modal->findChild<QPlainTextEdit*>(QStringLiteral("description")),
                         QStringLiteral("Pole by the quay"));
        static_cast<QDialog*>(modal)
            ->findChild<QDialogButtonBox*>()
            ->button(QDialogButtonBox::Ok)
            ->click();
    });
    Button(CDlgMainTab1::kSetName)->click();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Luminaire(s) name set successfully."});
    EXPECT_EQ(Column(Column::Name),
              (std::vector<std::string>{"Harbour Rd", "Harbour Rd", "Harbour Rd"}));
    for (int n = 0; n < 3; ++n) {
        // Each of the three luminaires receives exactly one 'O' command, the same name written
        // once to each.
        EXPECT_EQ(Sent(n, 'O').size(), 1u) << n;
    }
}

TEST_F(WindowTest, ForceOnShowsFullLightInTheRowAndOffersOff) {
    OpenStreet(2);
    ClickRow(1);
    ASSERT_FALSE(Button(CDlgMainTab1::kForceOff)->isEnabled());
    Button(CDlgMainTab1::kForceOn)->click();
    // Only the selected row 1 shows "100%" in its communication column; row 0 keeps "LOGGED".
    EXPECT_EQ(List().Texts(1).communication, "100%");
    EXPECT_EQ(List().Texts(0).communication, "LOGGED");
    // Force Off and Force On swap their enabled state, so only the opposite action is offered, and
    // no message box appears.
    EXPECT_TRUE(Button(CDlgMainTab1::kForceOff)->isEnabled());
    EXPECT_FALSE(Button(CDlgMainTab1::kForceOn)->isEnabled());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ui::test

namespace ui::test {
namespace {

// "OFF mode" on the splash window cancels the first scan: the list stays
// empty, only "Rescan for luminaires" is available and no luminaire connects.
class SplashTest : public WindowTest {};

TEST_F(SplashTest, OffModeCancelsTheFirstScan) {
    bool pressed = false;
    // The callback looks for a visible splash window that has a push button, clicks that button
    // and stops; until the splash shows, it schedules itself again every 5 ms.
    std::function<void()> pressWhenShown = [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* button = top->isVisible() && top->inherits("ui::CDlgSplash")
                               ? top->findChild<QPushButton*>()
                               : nullptr;
            if (button != nullptr) {
                button->click();
                pressed = true;
                return;
            }
        }
        QTimer::singleShot(5, pressWhenShown);
    };
    // The first try is queued before OpenStreet, so it fires while OpenStreet keeps the event loop
    // running with the splash on screen; pressed being true afterwards shows that it did.
    QTimer::singleShot(0, pressWhenShown);
    OpenStreet(3);
    EXPECT_TRUE(pressed);
    // The cancelled scan leaves no rows, so Select all has nothing to act on and is off while
    // Rescan stays available.
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_TRUE(Button(CDlgMainTab1::kRescan)->isEnabled());
    EXPECT_FALSE(Button(CDlgMainTab1::kSelectAll)->isEnabled());
    EXPECT_TRUE(window->isEnabled());  // the splash gave its owner back
}

}  // namespace
}  // namespace ui::test
