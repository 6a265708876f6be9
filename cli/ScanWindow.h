#pragma once

#include <ostream>
#include <string>

#include "app/Progress.h"
#include "app/StopRequest.h"

namespace cli {

// The scan's window on a terminal: one line that counts the luminaires
// found. Off the terminal it shows nothing. A stop of the run cancels it.
class ScanWindow final : public app::Progress {
public:
    ScanWindow(std::ostream& err, bool shown,
               const app::StopRequest& stop = app::StopRequest::Never())
        : err_(err), shown_(shown), stop_(stop) {}

    bool Open() override;
    void SetRange(int) override {}
    void Step(int) override {}
    void SetText(app::ProgressText field, const std::string& text) override;
    void Pump() override {}
    bool Cancelled() override { return stop_.Stopping(); }
    void Close() override;

private:
    std::ostream& err_;
    const bool shown_;
    const app::StopRequest& stop_;
};

}  // namespace cli
