#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/ports/QtEventPump.h"

// One QApplication for every window test, on the offscreen platform unless
// the caller asked for another (a visible run under a desktop, say).
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ui::QtEventPump::Install();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ui::QtEventPump::Uninstall();
    return result;
}
