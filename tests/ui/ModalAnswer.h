#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace ui::test {

// Answers the next modal window once it is up: a queued call that waits for
// QApplication::activeModalWidget() other than `skip` and hands it to
// `answer`. Gives up (and records it) after about five seconds.
class ModalAnswer {
public:
    using Answer = std::function<void(QWidget* modal)>;

    static void Next(Answer answer, QWidget* skip = nullptr) {
        auto state = std::make_shared<State>();
        state->answer = std::move(answer);
        state->skip = skip;
        Poll(state);
    }

    static int& Missed() {
        static int missed = 0;
        return missed;
    }

private:
    struct State {
        Answer answer;
        QPointer<QWidget> skip;
        int tries = 0;
    };

    static void Poll(std::shared_ptr<State> state) {
        QTimer::singleShot(10, [state] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != state->skip.data()) {
                state->answer(modal);
                return;
            }
            if (++state->tries > 500) {
                ++Missed();
                return;
            }
            Poll(state);
        });
    }
};

}  // namespace ui::test
