#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace ui::test {

// Fails a test instead of letting it hang: a modal window still open after
// `ms` (an answer that stopped at a failed assertion, say) is rejected, and
// again every second after, until the test ends.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int ms = 20000) {
        timer_.setInterval(ms);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            timer_.setInterval(1000);
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a modal window was left open: "
                              << modal->metaObject()->className();
                modal->reject();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace ui::test
