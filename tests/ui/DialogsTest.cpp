// The small value dialogs through their real windows: the date dialog's
// pickers, its "Get from system" and the luminaire's ticking clock, and where
// the change-password dialog puts the focus when it refuses.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "platform/DateTime.h"
#include "tests/ui/WindowFixture.h"

namespace ui::test {
namespace {

template <class T>
T* Named(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

void ClickOk(QWidget* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

class DialogsTest : public WindowTest {
protected:
    // Lamp 1's clock, read when the date dialog opens.
    const platform::DateTime kLuminaireClock =
        platform::DateTime::FromFields({2031, 5, 17, 23, 59, 58});
};

// One luminaire: its clock as read, running on in the texts; the pickers at
// the computer's time until changed; OK writes what the pickers and the
// check box hold.
TEST_F(DialogsTest, DateDialogShowsTheLuminairesRunningClockAndSendsThePickers) {
    Open({Lamp{"Lamp 1", 1, false, [this](sim::FullFirmware& fw) {
                   fw.application->SetClock(kLuminaireClock, true);
               }}});
    ClickRow(0);
    struct Seen {
        QString date, time;
        bool timeShown = false;
        bool daylightSaving = false;
        QDate pickerDate;
        QTime pickerTime;
    } opened, later;
    const QDateTime openedAt = QDateTime::currentDateTime();
    ModalAnswer::Next([&](QWidget* dialog) {
        auto seen = [dialog] {
            return Seen{Named<QLabel>(dialog, "luminaireDate")->text(),
                        Named<QLabel>(dialog, "luminaireTime")->text(),
                        Named<QLabel>(dialog, "luminaireTime")->isVisible(),
                        Named<QCheckBox>(dialog, "daylightSaving")->isChecked(),
                        Named<QDateEdit>(dialog, "date")->date(),
                        Named<QTimeEdit>(dialog, "time")->time()};
        };
        opened = seen();
        QTest::qWait(2600);  // the 250 ms timer carries the clock over midnight
        later = seen();
        Named<QDateEdit>(dialog, "date")->setDate(QDate(2031, 2, 3));
        Named<QTimeEdit>(dialog, "time")->setTime(QTime(4, 5, 6));
        Named<QCheckBox>(dialog, "daylightSaving")->setChecked(false);
        ClickOk(dialog);
    });
    Button(CDlgMainTab1::kSetDateTime)->click();

    EXPECT_EQ(opened.date, QStringLiteral("2031-05-17"));
    EXPECT_EQ(opened.time, QStringLiteral("23:59:58"));
    EXPECT_TRUE(opened.timeShown);
    EXPECT_TRUE(opened.daylightSaving);
    const QDateTime pickers(opened.pickerDate, opened.pickerTime);
    EXPECT_LE(std::abs(pickers.secsTo(openedAt)), 3) << pickers.toString().toStdString();
    EXPECT_EQ(later.date, QStringLiteral("2031-05-18"));
    EXPECT_TRUE(later.time.startsWith(QStringLiteral("00:00:0"))) << later.time.toStdString();
    // The pickers keep their value while the texts tick.
    EXPECT_EQ(later.pickerDate, opened.pickerDate);
    EXPECT_EQ(later.pickerTime, opened.pickerTime);

    platform::DateFields written;
    ASSERT_TRUE(firmware[0].application->ClockNow().ToFields(written));
    EXPECT_EQ(written.year, 2031);
    EXPECT_EQ(written.month, 2);
    EXPECT_EQ(written.day, 3);
    EXPECT_EQ(written.hour, 4);
    EXPECT_EQ(written.minute, 5);
    EXPECT_LE(written.second, 8);
    EXPECT_FALSE(firmware[0].application->DaylightSaving());
}

// "Get from system" puts both pickers back at the computer's time; a date
// out of range is refused with the focus on the date picker; several
// luminaires show no luminaire time.
TEST_F(DialogsTest, DateDialogPickersGetFromSystemAndRefuseOutOfRange) {
    OpenStreet(2);
    Button(CDlgMainTab1::kSelectAll)->click();
    QString dateText;
    bool timeShown = true;
    QDateTime fromSystem;
    bool stayedOpen = false;
    bool dateFocused = false;
    QDateTime clickedAt;
    ModalAnswer::Next([&](QWidget* dialog) {
        dateText = Named<QLabel>(dialog, "luminaireDate")->text();
        timeShown = Named<QLabel>(dialog, "luminaireTime")->isVisible();
        auto* date = Named<QDateEdit>(dialog, "date");
        auto* time = Named<QTimeEdit>(dialog, "time");
        date->setDate(QDate(2005, 1, 1));
        time->setTime(QTime(1, 2, 3));
        clickedAt = QDateTime::currentDateTime();
        Named<QPushButton>(dialog, "getFromSystem")->click();
        fromSystem = QDateTime(date->date(), time->time());

        date->setDate(QDate(1999, 12, 31));
        Named<QPushButton>(dialog, "getFromSystem")->setFocus();
        ClickOk(dialog);
        stayedOpen = dialog->isVisible();
        // The window's focus, whether or not the platform made it active yet.
        QWidget* focus = dialog->focusWidget();
        dateFocused = focus == date || (focus != nullptr && focus->parentWidget() == date);
        static_cast<QDialog*>(dialog)->reject();
    });
    Button(CDlgMainTab1::kSetDateTime)->click();

    EXPECT_EQ(dateText, QStringLiteral("more then one luminaire selected"));
    EXPECT_FALSE(timeShown);
    EXPECT_LE(std::abs(fromSystem.secsTo(clickedAt)), 3) << fromSystem.toString().toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(dateFocused);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Enter value in range between 2000-01-01 and 2099-12-31."});
    EXPECT_TRUE(Sent(0, 'R').empty());
    EXPECT_TRUE(Sent(1, 'R').empty());
}

// A refusal names the field to correct: it gets the focus with its whole
// text selected, and the dialog stays open.
TEST_F(DialogsTest, ChangePasswordRefusalFocusesTheFieldToCorrect) {
    const struct {
        const char* name;
        const char* fresh;
        const char* repeat;
        const char* focused;
        const char* message;
    } cases[] = {
        {"new empty", "", "1234", "newPassword", "Password can't be empty."},
        {"repeat empty", "1234", "", "repeatPassword", "Password can't be empty."},
        {"one digit differs", "1234", "1235", "newPassword",
         "Both new passwords must be the same."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStreet(1);
        ClickRow(0);
        QString focused;
        QString selected;
        QString text;
        bool stayedOpen = false;
        ModalAnswer::Next([&](QWidget* dialog) {
            Named<QLineEdit>(dialog, "oldPassword")->setText(QStringLiteral("1234"));
            Named<QLineEdit>(dialog, "newPassword")->setText(QString::fromLatin1(c.fresh));
            Named<QLineEdit>(dialog, "repeatPassword")->setText(QString::fromLatin1(c.repeat));
            Named<QLineEdit>(dialog, "oldPassword")->setFocus();
            ClickOk(dialog);
            stayedOpen = dialog->isVisible();
            if (auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
                focused = field->objectName();
                selected = field->selectedText();
                text = field->text();
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        window->Action(CDlgMain::kChangePassword)->trigger();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(focused.toStdString(), c.focused);
        EXPECT_EQ(selected, text);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(Sent(0, 'W').empty());
        TearDown();
    }
}

}  // namespace
}  // namespace ui::test
