#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "ops/config_editor/DayProfile.h"

namespace ui {

// What a configuration will do over a day, painted: the 24-hour light level
// of one day (a steady level as a line, presence and daylight control as a
// band between the level they rest at and the level they can reach) and,
// for the scheduler, the seven days of the week as bars under it, the day
// shown framed.
class DayPlot final : public QWidget {
    Q_OBJECT
public:
    explicit DayPlot(QWidget* parent);

    // The day plotted; `week` only for a scheduler configuration, with the
    // day it shows (0 = Sunday).
    void SetDay(const ops::DayProfile& day);
    void SetWeek(const std::array<ops::DayProfile, 7>& week, int shownDay);
    void ClearWeek();

    const ops::DayProfile& Day() const { return day_; }
    bool ShowsWeek() const { return week_.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintDay(QPainter& painter, const QRect& area) const;
    void PaintWeek(QPainter& painter, const QRect& area) const;
    void PaintLegend(QPainter& painter, const QRect& area) const;
    // The x of a minute of the day and the y of a level (0.1 %) in `area`.
    static int X(const QRect& area, int minute);
    static int Y(const QRect& area, int level);

    ops::DayProfile day_;
    std::optional<std::array<ops::DayProfile, 7>> week_;
    int shownDay_ = 0;
};

}  // namespace ui
