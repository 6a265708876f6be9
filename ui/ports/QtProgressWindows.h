#pragma once

#include "ops/ports/ProgressWindows.h"

class QWidget;

namespace ui {

// Makes the splash, rescan and wait windows over the given owner.
class QtProgressWindows final : public ops::ProgressWindows {
public:
    explicit QtProgressWindows(QWidget* owner) : owner_(owner) {}
    std::unique_ptr<app::Progress> Make(ops::ProgressWindowKind kind) override;

private:
    QWidget* owner_;
};

}  // namespace ui
