#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/Progress.h"

namespace cli {

// The progress of a run's long work, one bar per luminaire. On a terminal
// the bars are redrawn in place below each other, at most every
// kRedrawMs (and whenever a bar gets a new range or completes), and a bar
// that has never moved is not drawn; otherwise each bar is a plain line
// whenever it passes another tenth, so a log stays readable. Bars are made
// and moved from any job thread.
//
//   ProgressBoard board(std::cerr, isatty(2));
//   auto bar = board.Make(index, "Main St 1");  // an app::Progress for a flow
class ProgressBoard {
public:
    static constexpr int64_t kRedrawMs = 100;

    ProgressBoard(std::ostream& err, bool terminal, bool enabled = true)
        : err_(err), terminal_(terminal), enabled_(enabled) {}

    // A progress window for one luminaire's work, labelled with its name.
    // Every window made for the same `key` (the luminaire's registry index)
    // moves the same bar, so a luminaire has one bar however many steps its
    // work takes.
    std::unique_ptr<app::Progress> Make(int key, const std::string& label);

    // Called by the bars.
    void Update(size_t bar, int position, int upper, const std::string& text);

    // Runs `write` (which prints a result or a message) with the bars out
    // of its way: on the terminal they are wiped first and drawn again
    // below what it printed. One at a time with the bars' own drawing.
    void Above(const std::function<void()>& write);

private:
    struct Bar {
        int key = 0;
        std::string label;
        int position = 0;
        int upper = 0;
        std::string text;
        int lastTenth = -1;
    };
    void Redraw();
    static std::string Line(const Bar& bar);
    static bool Shown(const Bar& bar) { return bar.upper > 0 || !bar.text.empty(); }

    std::ostream& err_;
    const bool terminal_;
    const bool enabled_;
    std::mutex mutex_;
    std::vector<Bar> bars_;
    size_t drawn_ = 0;
    int64_t lastRedrawMs_ = 0;
    bool drawnOnce_ = false;
};

}  // namespace cli
