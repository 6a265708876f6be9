#include "ui/ports/QtProgressWindows.h"

#include "ui/ports/QtProgress.h"
#include "ui/progress/CDlgScan.h"
#include "ui/progress/CDlgSplash.h"
#include "ui/progress/CDlgWait.h"

namespace ui {

std::unique_ptr<app::Progress> QtProgressWindows::Make(ops::ProgressWindowKind kind) {
    QWidget* owner = owner_ != nullptr ? owner_->window() : nullptr;
    switch (kind) {
        case ops::ProgressWindowKind::Splash:
            return std::make_unique<QtProgress>(new CDlgSplash(owner));
        case ops::ProgressWindowKind::Scan:
            return std::make_unique<QtProgress>(new CDlgScan(owner));
        case ops::ProgressWindowKind::Wait:
            return std::make_unique<QtProgress>(new CDlgWait(owner, -1, QString()));
    }
    return nullptr;
}

}  // namespace ui
