/*
 * Checks that QtMessageBoxes turns each core message icon into the matching Qt icon and buttons,
 * and maps the button pressed back to the core's answer. Each parameter case queues a ModalAnswer
 * before calling ShowText, because ShowText blocks in the box's modal loop. The queued answer
 * inspects the box once it is up and clicks the case's button, which ends that loop and lets
 * ShowText return the mapped value.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "tests/ui/ModalAnswer.h"
#include "ui/ports/QtMessageBoxes.h"

namespace ui::test {
namespace {

// One row per case: the core icon passed in, the Qt icon the box must show, the button the answer
// presses, and the core button ShowText must return; name becomes the test's suffix.
struct BoxCase {
    const char* name;
    app::MessageIcon icon;
    QMessageBox::Icon shown;
    QMessageBox::StandardButton press;
    app::MessageButton returned;
};

class QtBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(QtBoxes, ShowTheCaptionIconAndButtonsTheCoreAsksFor) {
    const BoxCase& c = GetParam();
    QtMessageBoxes boxes;
    ModalAnswer::Next([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tarvek5 LED zed2"));
        EXPECT_EQ(box->text(), QStringLiteral("Line one\nLine two"));
        EXPECT_EQ(box->icon(), c.shown);
        const bool question = c.icon == app::MessageIcon::Question;
        // Only Question gets Yes and No; each of the other icons shows a single Ok.
        EXPECT_EQ(box->standardButtons(),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        box->button(c.press)->click();
    });
    EXPECT_EQ(boxes.ShowText(nullptr, "Line one\nLine two", c.icon), c.returned);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, QtBoxes,
    testing::Values(BoxCase{"Error", app::MessageIcon::Error, QMessageBox::Critical,
                            QMessageBox::Ok, app::MessageButton::Ok},
                    BoxCase{"Warning", app::MessageIcon::Warning, QMessageBox::Warning,
                            QMessageBox::Ok, app::MessageButton::Ok},
                    BoxCase{"Information", app::MessageIcon::Information, QMessageBox::Information,
                            QMessageBox::Ok, app::MessageButton::Ok},
                    BoxCase{"QuestionYes", app::MessageIcon::Question, QMessageBox::Question,
                            QMessageBox::Yes, app::MessageButton::Yes},
                    BoxCase{"QuestionNo", app::MessageIcon::Question, QMessageBox::Question,
                            QMessageBox::No, app::MessageButton::No}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui::test
