#pragma once

#include <ostream>
#include <string>

#include "app/Progress.h"

namespace cli {

// The scan's window on a terminal: one line that counts the luminaires
// found. Off the terminal it shows nothing; a scan is never cancelled here.
class ScanWindow final : public app::Progress {
public:
    ScanWindow(std::ostream& err, bool shown) : err_(err), shown_(shown) {}

    bool Open() override;
    void SetRange(int) override {}
    void Step(int) override {}
    void SetText(app::ProgressText field, const std::string& text) override;
    void Pump() override {}
    bool Cancelled() override { return false; }
    void Close() override;

private:
    std::ostream& err_;
    const bool shown_;
};

}  // namespace cli
