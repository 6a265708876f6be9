#pragma once

#include <QWidget>
#include <vector>

#include "ops/status/WorkTimeChart.h"

namespace ui {

// The work time per light level as horizontal bars, one row per band from
// "0%" at the top to "100%" at the bottom, each with its hours at the bar's
// end, so that the shape of a luminaire's life reads at a glance beside the
// dialog's numbers. Repaints only when the bands change.
class CCtrlWorkTimeChart final : public QWidget {
    Q_OBJECT
public:
    explicit CCtrlWorkTimeChart(QWidget* parent);

    void SetBands(std::vector<ops::WorkTimeBand> bands);
    const std::vector<ops::WorkTimeBand>& Bands() const { return bands_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ops::WorkTimeBand> bands_;
};

}  // namespace ui
