#pragma once

#include <QPointer>
#include <QWidget>

#include "ops/ports/ProgressWindows.h"

namespace ui {

// Makes the splash, rescan and wait windows over the given owner.
class QtProgressWindows final : public ops::ProgressWindows {
public:
    explicit QtProgressWindows(QWidget* owner) : owner_(owner) {}
    std::unique_ptr<app::Progress> Make(ops::ProgressWindowKind kind) override;
    // The next window made opens beside `widget`, leaving it in view.
    void KeepNextClearOf(QWidget* widget) { keepClearOf_ = widget; }

private:
    QWidget* owner_;
    QPointer<QWidget> keepClearOf_;
};

}  // namespace ui
