/*
 * gInputWindows counts live InputScopes, and PumpOnce processes all events while any exist and
 * leaves out user input otherwise. Install registers PumpOnce as the core's UI pump and maps the
 * wait cursor onto Qt's override cursor; Uninstall registers empty callables.
 */
#include "ui/ports/QtEventPump.h"

#include <QApplication>
#include <QCursor>

#include "app/WaitCursor.h"
#include "platform/UiPump.h"

namespace ui {

namespace {
// Nested scopes add up; input comes back only when the last one is destroyed.
int gInputWindows = 0;  // user-interface thread only
}

QtEventPump::InputScope::InputScope() {
    ++gInputWindows;
}
QtEventPump::InputScope::~InputScope() {
    --gInputWindows;
}

void QtEventPump::PumpOnce() {
    QCoreApplication::processEvents(gInputWindows > 0 ? QEventLoop::AllEvents
                                                      : QEventLoop::ExcludeUserInputEvents);
}

void QtEventPump::Install() {
    platform::UiPump::Install([] { PumpOnce(); });
    // Qt stacks override cursors, so each set needs its own restore.
    app::WaitCursor::Install([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                             [] { QApplication::restoreOverrideCursor(); });
}

void QtEventPump::Uninstall() {
    platform::UiPump::Install({});
    app::WaitCursor::Install({}, {});
}

}  // namespace ui
