#pragma once

namespace dali {

// What the addressing dialog shows while its procedure runs. The Qt dialog
// implements it; tests record the calls.
class AddressingDisplay {
public:
    virtual ~AddressingDisplay() = default;
    // The procedure starts: the progress bar shows at 0, the dialog takes no
    // input, the wait cursor is on.
    virtual void Begin() = 0;
    // Moves the progress bar (range 0..1000) by delta; negative moves it back.
    virtual void MoveProgress(int delta) = 0;
    // Between polls: restores the wait cursor and dispatches pending messages.
    virtual void Pump() = 0;
    // The procedure is over: the bar is hidden, the dialog takes input again
    // and the wait cursor ends.
    virtual void End() = 0;
};

}  // namespace dali
