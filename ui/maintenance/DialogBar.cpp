/*
 * Adapts app::Progress to a QProgressBar held through QPointer, so range and step calls become
 * no-ops once the bar is destroyed; texts go to the optional sink.
 */
#include "ui/maintenance/DialogBar.h"

#include <algorithm>
#include <utility>

#include "ui/ports/QtEventPump.h"
#include "ui/ports/UiText.h"

namespace ui {

DialogBar::DialogBar(QProgressBar* bar, TextSink texts) : bar_(bar), texts_(std::move(texts)) {}

void DialogBar::SetRange(int upper) {
    if (bar_) {
        // A negative upper bound is clamped to 0, and the value restarts at 0.
        bar_->setRange(0, upper < 0 ? 0 : upper);
        bar_->setValue(0);
    }
}

void DialogBar::Step(int delta) {
    if (bar_) {
        // The value is clamped to the bar's bounds: 95 plus 10 on a 0..100 bar gives 100.
        bar_->setValue(std::clamp(bar_->value() + delta, bar_->minimum(), bar_->maximum()));
    }
}

void DialogBar::SetText(app::ProgressText field, const std::string& text) {
    if (texts_) {
        texts_(field, ToQ(text));
    }
}

void DialogBar::Pump() {
    QtEventPump::PumpOnce();
}

}  // namespace ui
