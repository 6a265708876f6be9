#pragma once

#include <string>

#include "link/ProgressWindow.h"

namespace lnk {

// A progress window that shows nothing and is never cancelled, for headless
// callers (benchmarks, a command-line companion).
class SilentProgressWindow final : public ProgressWindow {
public:
    bool Create() override { return true; }
    void PumpMessages() override {}
    bool CancelPressed() override { return false; }
    void SetCountText(const std::string&) override {}
    void StepProgress() override {}
    void Close() override {}
};

}  // namespace lnk
