#pragma once

#include <ostream>
#include <string>

#include "link/ProgressWindow.h"

namespace cli {

// The scan's window on a terminal: one line that counts the luminaires
// found. Off the terminal it shows nothing; a scan is never cancelled here.
class ScanWindow final : public lnk::ProgressWindow {
public:
    ScanWindow(std::ostream& err, bool shown) : err_(err), shown_(shown) {}

    bool Create() override;
    void PumpMessages() override {}
    bool CancelPressed() override { return false; }
    void SetCountText(const std::string& text) override;
    void StepProgress() override {}
    void Close() override;

private:
    std::ostream& err_;
    const bool shown_;
};

}  // namespace cli
