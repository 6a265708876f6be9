#pragma once

#include <string>

namespace lnk {

// The modeless progress window a scan runs under (the splash window at
// start, the scan window on rescan). The Qt windows implement it; tests
// script it, pressing cancel when they like.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // False when the window cannot be made.
    virtual bool Create() = 0;
    // Lets the window process its input and paint.
    virtual void PumpMessages() = 0;
    // True once the user has pressed cancel.
    virtual bool CancelPressed() = 0;
    virtual void SetCountText(const std::string& text) = 0;
    virtual void StepProgress() = 0;
    virtual void Close() = 0;
};

}  // namespace lnk
