#pragma once

#include <QPointer>

#include "app/Progress.h"
#include "ui/progress/ProgressDialog.h"

namespace ui {

// A progress port over one of the program's progress windows. The window
// lives while this object does; Close hides it and gives the owner its
// input back.
class QtProgress final : public app::Progress {
public:
    explicit QtProgress(ProgressDialog* window);  // takes ownership
    ~QtProgress() override;

    bool Open() override;
    void SetRange(int upper) override;
    void Step(int delta) override;
    void SetText(app::ProgressText field, const std::string& text) override;
    void Pump() override;
    bool Cancelled() override;
    void Close() override;

    ProgressDialog* Window() const { return window_; }

private:
    QPointer<ProgressDialog> window_;
};

}  // namespace ui
