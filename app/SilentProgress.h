#pragma once

#include <string>

#include "app/Progress.h"

namespace app {

// A progress window that shows nothing and is never cancelled, for headless
// callers (benchmarks, a command-line companion without a terminal).
class SilentProgress final : public Progress {
public:
    bool Open() override { return true; }
    void SetRange(int) override {}
    void Step(int) override {}
    void SetText(ProgressText, const std::string&) override {}
    void Pump() override {}
    bool Cancelled() override { return false; }
    void Close() override {}
};

}  // namespace app
