/*
 * Draws the bars of a ProgressBoard. Make hands out BoardBar windows that each remember one slot
 * of bars_, and every change a window receives is published through Update. On a terminal, Update
 * redraws all shown bars in place with ANSI cursor moves; otherwise it prints one line per tenth
 * passed. Redraw and Above share drawn_, the count of bar lines now on screen, so each knows how
 * far up to move; both run only with mutex_ held.
 */
#include "cli/ProgressBoard.h"

#include <algorithm>

#include "cli/TerminalText.h"
#include "platform/Clock.h"

namespace cli {

namespace {

constexpr int kBarWidth = 30;

// One bar of the board as an app::Progress; never cancelled.
class BoardBar final : public app::Progress {
public:
    BoardBar(ProgressBoard& board, size_t index) : board_(board), index_(index) {}

    bool Open() override { return true; }
    // A new range restarts the bar at zero.
    void SetRange(int upper) override {
        upper_ = upper;
        position_ = 0;
        Publish();
    }
    void Step(int delta) override {
        position_ += delta;
        Publish();
    }
    // Only the caption is shown; other text fields are dropped.
    void SetText(app::ProgressText field, const std::string& text) override {
        if (field == app::ProgressText::Caption) {
            text_ = text;
            Publish();
        }
    }
    void Pump() override {}
    bool Cancelled() override { return false; }
    void Close() override {}

private:
    // Each window keeps its own position, range and caption, all starting at zero, and overwrites
    // all three of the shared bar's on every change, so the bar shows whichever window moved last.
    void Publish() { board_.Update(index_, position_, upper_, text_); }

    ProgressBoard& board_;
    const size_t index_;
    int position_ = 0;
    int upper_ = 0;
    std::string text_;
};

}  // namespace

std::unique_ptr<app::Progress> ProgressBoard::Make(int key, const std::string& label) {
    // An existing key gets a window on its old slot rather than a second bar; slots are never
    // removed, so an index handed out stays valid.
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < bars_.size(); ++i) {
        if (bars_[i].key == key) {
            return std::make_unique<BoardBar>(*this, i);
        }
    }
    Bar bar;
    bar.key = key;
    bar.label = TerminalText::Clean(label);
    bars_.push_back(bar);
    return std::make_unique<BoardBar>(*this, bars_.size() - 1);
}

std::string ProgressBoard::Line(const Bar& bar) {
    std::string line = bar.label + " ";
    if (bar.upper > 0) {
        const int done = std::clamp(bar.position, 0, bar.upper);
        // Example: position 150 of 200 fills 150*30/200 = 22 cells, leaves 8 dots and shows 75%;
        // clamping turns an overshoot into a full bar.
        const int filled = done * kBarWidth / bar.upper;
        line += "[" + std::string(static_cast<size_t>(filled), '#') +
                std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " +
                std::to_string(done * 100 / bar.upper) + "%";
    }
    if (!bar.text.empty()) {
        line += " " + bar.text;
    }
    return line;
}

void ProgressBoard::Update(size_t index, int position, int upper, const std::string& text) {
    // A disabled board drops updates before taking the lock, so it never draws.
    if (!enabled_) {
        return;
    }
    std::lock_guard lock(mutex_);
    Bar& bar = bars_.at(index);
    const bool newRange = upper != bar.upper;
    // Computed from the previous values before they are overwritten, so it is true only on the
    // update that first reaches the range; that frame is drawn even inside the throttle interval.
    const bool completes = upper > 0 && position >= upper && bar.position < bar.upper;
    bar.position = position;
    bar.upper = upper;
    bar.text = text;
    if (terminal_) {
        // A flow may step a bar thousands of times a second; the eye needs
        // a few frames, and every frame rewrites every bar.
        const int64_t now = platform::Clock::Current().NowMs();
        if (!drawnOnce_ || newRange || completes || now - lastRedrawMs_ >= kRedrawMs) {
            drawnOnce_ = true;
            lastRedrawMs_ = now;
            Redraw();
        }
        return;
    }
    if (upper <= 0) {
        return;
    }
    // lastTenth starts at -1, so the first update with a range prints 0%; position 57 of 200 gives
    // tenth 2, printed as 20%.
    const int tenth = std::clamp(position, 0, upper) * 10 / upper;
    if (tenth != bar.lastTenth) {
        bar.lastTenth = tenth;
        err_ << bar.label << ": " << tenth * 10 << "%\n";
    }
}

void ProgressBoard::Above(const std::function<void()>& write) {
    std::lock_guard lock(mutex_);
    const bool wipe = enabled_ && terminal_ && drawn_ > 0;
    if (wipe) {
        err_ << "\x1b[" << drawn_ << "F\x1b[J" << std::flush;  // up over the bars, erase below
        drawn_ = 0;
    }
    // Runs with the lock held, so no bar can redraw in the middle of what it prints.
    write();
    if (wipe) {
        Redraw();
    }
}

void ProgressBoard::Redraw() {
    if (drawn_ > 0) {
        err_ << "\x1b[" << drawn_ << "F";  // back to the first bar's line
    }
    size_t drawn = 0;
    // Bars with neither a range nor a caption are skipped and not counted, so drawn_ matches the
    // lines actually written.
    for (const Bar& bar : bars_) {
        if (Shown(bar)) {
            err_ << "\x1b[2K" << Line(bar) << '\n';
            ++drawn;
        }
    }
    drawn_ = drawn;
    err_.flush();
}

}  // namespace cli
