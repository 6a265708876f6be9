/*
 * Builds the progress window for the requested kind over the owner's top-level window, then wraps
 * it in a QtProgress that takes ownership. A widget set by KeepNextClearOf goes to that one window
 * only and is then cleared.
 */
#include "ui/ports/QtProgressWindows.h"

#include "ui/ports/QtProgress.h"
#include "ui/progress/CDlgScan.h"
#include "ui/progress/CDlgSplash.h"
#include "ui/progress/CDlgWait.h"

namespace ui {

std::unique_ptr<app::Progress> QtProgressWindows::Make(ops::ProgressWindowKind kind) {
    QWidget* owner = owner_ != nullptr ? owner_->window() : nullptr;
    ProgressDialog* window = nullptr;
    switch (kind) {
        case ops::ProgressWindowKind::Splash:
            window = new CDlgSplash(owner);
            break;
        case ops::ProgressWindowKind::Scan:
            window = new CDlgScan(owner);
            break;
        case ops::ProgressWindowKind::Wait:
            // A range of -1 hides the wait window's bar, and the empty text keeps its text label
            // hidden.
            window = new CDlgWait(owner, -1, QString());
            break;
    }
    // A kind outside the three cases yields no window and a null progress port.
    if (window == nullptr) {
        return nullptr;
    }
    window->KeepClearOf(keepClearOf_);
    keepClearOf_ = nullptr;
    return std::make_unique<QtProgress>(window);
}

}  // namespace ui
