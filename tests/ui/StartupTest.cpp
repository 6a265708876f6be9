#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "tests/ui/ModalAnswer.h"
#include "ui/main/CDlgStartInfo.h"
#include "ui/main/CTarvek5.h"
#include "ui/progress/CDlgSplash.h"
#include "wcl/Backend.h"

namespace ui {
namespace {

TEST(StartNotice, RejectEndsBeforeAnyBluetooth) {
    wcl::Backends::Install(nullptr);
    bool sawNotice = false;
    test::ModalAnswer::Next([&](QWidget* modal) {
        sawNotice = qobject_cast<CDlgStartInfo*>(modal) != nullptr;
        modal->findChild<QPushButton*>(QStringLiteral("reject"))->click();
    });
    EXPECT_EQ(CTarvek5::RunWith({}), 0);
    EXPECT_TRUE(sawNotice);
    EXPECT_EQ(wcl::Backends::Current(), nullptr);
}

TEST(StartNotice, EscapeRejectsToo) {
    CDlgStartInfo notice;
    test::ModalAnswer::Next([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(notice.exec(), QDialog::Rejected);
}

// Every window's title is its own: nothing is appended to it, so a narrow
// dialog keeps its name.
TEST(Application, LeavesWindowTitlesAsTheWindowsSetThem) {
    CTarvek5::NameApplication();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
}

TEST(Splash, OpensInTheMiddleOfTheScreenNotOverItsOwner) {
    QWidget owner;
    owner.setGeometry(0, 0, 300, 200);
    owner.show();
    CDlgSplash splash(&owner);
    splash.Open();
    const QPoint screenMiddle = owner.screen()->availableGeometry().center();
    const QPoint splashMiddle = splash.frameGeometry().center();
    EXPECT_LE((splashMiddle - screenMiddle).manhattanLength(), 2)
        << splashMiddle.x() << "," << splashMiddle.y();
    splash.Finish();
}

}  // namespace
}  // namespace ui
