/*
 * Writes a progress window as lines on one stream: the label on Open, a percentage when the
 * position enters a new tenth of the range, other texts as "label: text", and "done" or
 * "cancelled" on Close.
 */
#include "ops/ports/TextProgress.h"

#include <algorithm>
#include <utility>

namespace ops {

TextProgress::TextProgress(std::ostream& out, std::string label, const std::atomic<bool>* cancel)
    : out_(out), label_(std::move(label)), cancel_(cancel) {}

bool TextProgress::Open() {
    out_ << label_ << '\n';
    return true;
}

void TextProgress::SetRange(int upper) {
    upper_ = upper;
    position_ = 0;
    // -1 matches no tenth, so the first Step after a new range prints, even at 0%.
    shownTenth_ = -1;
}

void TextProgress::Step(int delta) {
    position_ += delta;
    if (upper_ <= 0) {
        return;
    }
    // Upper 250, position 100: 1000 / 250 = 4, printed as "40%".
    const int tenth = std::clamp(position_ * 10 / upper_, 0, 10);
    if (tenth != shownTenth_) {
        shownTenth_ = tenth;
        out_ << label_ << ' ' << tenth * 10 << "%\n";
    }
}

void TextProgress::SetText(app::ProgressText field, const std::string& text) {
    if (field == app::ProgressText::Caption) {
        label_ = text;
    } else if (field != app::ProgressText::Count) {
        out_ << label_ << ": " << text << '\n';
    }
}

bool TextProgress::Cancelled() {
    return cancel_ != nullptr && cancel_->load();
}

void TextProgress::Close() {
    out_ << label_ << (Cancelled() ? " cancelled\n" : " done\n");
}

}  // namespace ops
