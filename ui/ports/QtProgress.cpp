/*
 * Forwards the progress port's calls to a ProgressDialog it owns. The window is held through a
 * QPointer, so each call does nothing once the window has been destroyed elsewhere. Open pumps
 * events once so the window paints before work starts. Close only hides the window and re-enables
 * its owner, while the destructor also deletes it.
 */
#include "ui/ports/QtProgress.h"

#include "ui/ports/QtEventPump.h"
#include "ui/ports/UiText.h"

namespace ui {

QtProgress::QtProgress(ProgressDialog* window) : window_(window) {}

// Finish runs before delete, so the owner gets its input back even when Close was never called.
QtProgress::~QtProgress() {
    if (window_) {
        window_->Finish();
        delete window_.data();
    }
}

bool QtProgress::Open() {
    if (!window_) {
        return false;
    }
    window_->Open();
    QtEventPump::PumpOnce();  // paint it before the work starts
    return true;
}

void QtProgress::SetRange(int upper) {
    if (window_) {
        window_->SetRange(upper);
    }
}

void QtProgress::Step(int delta) {
    if (window_) {
        window_->Step(delta);
    }
}

void QtProgress::SetText(app::ProgressText field, const std::string& text) {
    if (!window_) {
        return;
    }
    if (field == app::ProgressText::Count) {
        window_->SetCount(ToQ(text));
    } else {
        window_->SetText(ToQ(text));
    }
}

void QtProgress::Pump() {
    QtEventPump::PumpOnce();
}

bool QtProgress::Cancelled() {
    return window_ && window_->Cancelled();
}

void QtProgress::Close() {
    if (window_) {
        window_->Finish();
    }
}

}  // namespace ui
