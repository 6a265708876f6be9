#pragma once

namespace ui {

// Connects the core's blocking waits to Qt. Every wait of the user-interface
// thread runs this pump between its 10 ms slices: repaint, timers and posted
// answers are processed, user input is not, so no second action can start
// while one waits. While a progress window is open (its owner disabled)
// input is processed too, so that its Cancel can be pressed.
// Also puts the core's wait cursor on Qt's override cursor.
class QtEventPump {
public:
    static void Install();
    static void Uninstall();

    // Held by a progress window while it is shown.
    class InputScope {
    public:
        InputScope();
        ~InputScope();
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;
    };

    // Runs the pump once (what a wait runs between slices).
    static void PumpOnce();
};

}  // namespace ui
