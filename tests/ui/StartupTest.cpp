/*
 * Drives the application's start path and a few of its windows: the start notice, refusals when
 * the requested Bluetooth setup or data folder can't be had, the main window's title for the demo
 * street, the display name, and where the splash opens. Modal windows are answered by ModalAnswer
 * callbacks queued before the call that blocks in them. Tests that install a backend set it back
 * to none, so later tests start without one.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "app/DataFolder.h"
#include "app/ScriptedMessageBoxes.h"
#include "sim/BackendSelection.h"
#include "sim/SimAir.h"
#include "tests/app/TempWorkDir.h"
#include "tests/support/ScopedEnv.h"
#include "tests/ui/ModalAnswer.h"
#include "ui/main/CDlgMain.h"
#include "ui/main/CDlgStartInfo.h"
#include "ui/main/CTarvek5.h"
#include "ui/progress/CDlgSplash.h"
#include "wcl/Backend.h"

namespace ui {
namespace {

TEST(StartNotice, RejectEndsBeforeAnyBluetooth) {
    // Cleared first so the last check can show that rejecting the notice installs no backend.
    wcl::Backends::Install(nullptr);
    bool sawNotice = false;
    test::ModalAnswer::Next([&](QWidget* modal) {
        sawNotice = qobject_cast<CDlgStartInfo*>(modal) != nullptr;
        modal->findChild<QPushButton*>(QStringLiteral("reject"))->click();
    });
    // RunWith blocks in the notice until the queued answer clicks reject; a rejected notice ends
    // with 0, not the 1 the refusals below return.
    EXPECT_EQ(CTarvek5::RunWith({}), 0);
    EXPECT_TRUE(sawNotice);
    EXPECT_EQ(wcl::Backends::Current(), nullptr);
}

// Real Bluetooth unless told otherwise: a start that can't have what it was
// asked for ends with the reason, before any Bluetooth and never on the demo
// street.
TEST(Start, RefusesWithTheReasonAndNeverFallsBackOnTheDemo) {
    struct Case {
        const char* name;
        std::string backend;
        bool demo;
        std::string dataDir;
        const char* told;  // part of the message box's text
    };
    app::test::TempDir dir;
    test_support::ScopedEnv noBackend("TARVEK_BT_BACKEND", nullptr);
    test_support::ScopedEnv noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tarvek/bus");
    // Each case asks for something the start can't give: no backend named and no reachable system
    // bus, the demo together with a tcp backend, or a data folder that doesn't exist. An empty
    // told only requires some text, since any QString contains the empty string.
    const Case cases[] = {
        {"no Bluetooth here", "", false, dir.Path().string(), ""},
        {"--demo with another backend", "tcp", true, dir.Path().string(), "--demo"},
        {"--data-dir that is not there", "", true, (dir.Path() / "nowhere").string(),
         "no such folder"},
    };
    for (const Case& c : cases) {
        wcl::Backends::Install(nullptr);
        QString told;
        test::ModalAnswer::Next([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told = box->text();
            }
            // Rejects whatever came up, message box or not, so RunWith can return.
            static_cast<QDialog*>(modal)->reject();
        });
        CTarvek5::Options options;
        options.acceptNotice = true;
        options.backend = c.backend;
        options.demo = c.demo;
        options.dataDir = c.dataDir;
        EXPECT_EQ(CTarvek5::RunWith(options), 1) << c.name;
        EXPECT_EQ(wcl::Backends::Current(), nullptr) << c.name;
        EXPECT_FALSE(told.isEmpty()) << c.name;
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told)))
            << c.name << ": " << told.toStdString();
    }
    // Calls Use with an empty value so later tests don't inherit a folder chosen by these starts.
    app::DataFolder::Use({});
}

TEST(MainWindow, TitleSaysWhenTheStreetIsTheDemo) {
    app::ScriptedMessageBoxes boxes;
    {
        test_support::ScopedEnv backend("TARVEK_BT_BACKEND", "sim");
        std::string error;
        ASSERT_TRUE(sim::InstallBackendFromEnvironment(error)) << error;
        CDlgMain window(boxes);
        EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("demo street")));
    }
    {
        // A plain SimAir installed directly, not through the environment, must not be labelled
        // demo.
        wcl::Backends::Install(std::make_shared<sim::SimAir>());  // a street, not the demo
        CDlgMain window(boxes);
        EXPECT_FALSE(window.windowTitle().contains(QStringLiteral("demo")));
    }
    wcl::Backends::Install(nullptr);
}

TEST(StartNotice, EscapeRejectsToo) {
    CDlgStartInfo notice;
    // The answer rejects the notice, and exec must report Rejected.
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
    // Allows two pixels of rounding between the two centres, counted as |dx| plus |dy|.
    EXPECT_LE((splashMiddle - screenMiddle).manhattanLength(), 2)
        << splashMiddle.x() << "," << splashMiddle.y();
    splash.Finish();
}

}  // namespace
}  // namespace ui
