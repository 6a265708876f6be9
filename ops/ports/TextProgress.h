#pragma once

#include <atomic>
#include <ostream>
#include <string>

#include "app/Progress.h"

namespace ops {

// A progress window for a terminal: its texts and every tenth of its range
// as lines ("Please wait... 40%"), so a log stays short. Cancelled when the
// given flag is set (a command-line companion sets it on Ctrl+C).
class TextProgress final : public app::Progress {
public:
    TextProgress(std::ostream& out, std::string label, const std::atomic<bool>* cancel = nullptr);

    bool Open() override;
    void SetRange(int upper) override;
    void Step(int delta) override;
    void SetText(app::ProgressText field, const std::string& text) override;
    void Pump() override {}
    bool Cancelled() override;
    void Close() override;

private:
    std::ostream& out_;
    std::string label_;
    const std::atomic<bool>* cancel_;
    int upper_ = -1;
    int position_ = 0;
    int shownTenth_ = -1;
};

}  // namespace ops
