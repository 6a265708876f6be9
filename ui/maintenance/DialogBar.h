#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <functional>

#include "app/Progress.h"

namespace ui {

// The progress port over a bar that lives inside a dialog (upgrade,
// addressing): the work runs on the user-interface thread and pumps through
// here, so the dialog repaints; its texts go wherever the dialog shows them.
// Nothing cancels it: the luminaire's procedure, once started, runs to its
// end.
class DialogBar final : public app::Progress {
public:
    using TextSink = std::function<void(app::ProgressText, const QString&)>;

    explicit DialogBar(QProgressBar* bar, TextSink texts = {});

    bool Open() override { return true; }
    void SetRange(int upper) override;
    void Step(int delta) override;
    void SetText(app::ProgressText field, const std::string& text) override;
    void Pump() override;
    bool Cancelled() override { return false; }
    void Close() override {}

private:
    QPointer<QProgressBar> bar_;
    TextSink texts_;
};

}  // namespace ui
