/*
 * Paints ops::DayProfile spans in three stacked areas: a legend, the day's level chart, and, after
 * SetWeek, seven day bars. SetDay, SetWeek and ClearWeek store copies and schedule a repaint.
 * paintEvent sizes the areas from the widget and hands them to PaintLegend, PaintDay and
 * PaintWeek. Those map minutes to x and levels to y through X and Y, with levels in tenths of a
 * percent from 0 to 1000.
 */
#include "ui/config_editor/DayPlot.h"

#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/CLuminaireConfig.h"
#include "config/ModeTexts.h"
#include "ops/config_editor/SchedulerPanel.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

// Full scale for Y, which clamps levels to 0..kFullLevel.
constexpr int kFullLevel = 1000;  // 0.1 %
constexpr int kLeft = 52;         // room for "100 %"
constexpr int kRight = 10;
constexpr int kTop = 20;  // the legend
// Height of the hour-label row under the day chart.
constexpr int kHourLabels = 16;
// Each week bar's row height and the gap above the week.
constexpr int kWeekRow = 11;
constexpr int kWeekGap = 6;
// Grid lines and hour labels at 0, 3, ..., 24: nine of each.
constexpr int kHourStep = 3;

struct KindStyle {
    ops::SpanKind kind;
    QColor line;
    QColor band;
};

// A steady level draws a line; sensor control draws a band between the
// level it rests at and the level it can reach.
const std::array<KindStyle, 5> kStyles = {{
    {ops::SpanKind::Fix, QColor(40, 90, 180), QColor(40, 90, 180, 70)},
    {ops::SpanKind::Off, QColor(110, 110, 110), QColor(110, 110, 110, 40)},
    {ops::SpanKind::Pir, QColor(80, 130, 0), QColor(152, 205, 1, 120)},
    {ops::SpanKind::Dls, QColor(190, 120, 0), QColor(255, 190, 40, 120)},
    {ops::SpanKind::DlsPir, QColor(150, 110, 0), QColor(215, 200, 20, 130)},
}};

// Linear search; a kind not in kStyles gets the Fix style.
const KindStyle& Style(ops::SpanKind kind) {
    for (const KindStyle& style : kStyles) {
        if (style.kind == kind) {
            return style;
        }
    }
    return kStyles[0];
}

// DlsPir takes its name from the work-mode list; any value outside the switch yields an empty
// string.
std::string LegendText(ops::SpanKind kind) {
    namespace em = config::entry_mode;
    switch (kind) {
        case ops::SpanKind::Fix:
            return config::ModeTexts::EntryMode(em::kFix);
        case ops::SpanKind::Off:
            return config::ModeTexts::EntryMode(em::kOff);
        case ops::SpanKind::Pir:
            return config::ModeTexts::EntryMode(em::kPir);
        case ops::SpanKind::Dls:
            return config::ModeTexts::EntryMode(em::kDls);
        case ops::SpanKind::DlsPir:
            return config::ModeTexts::WorkModeList(config::work_mode::kDlsPir);
    }
    return {};
}

// Formats with the string table's percent format; snprintf cuts the result at 31 characters.
QString Percent(int percent) {
    char text[32];
    std::snprintf(text, sizeof text, app::StringTable::Load(app::ids::kPercentFormat).c_str(),
                  static_cast<unsigned>(percent));
    return QString::fromLatin1(text);
}

// Equal high and low give a plain line with no band.
bool IsBand(const ops::ProfileSpan& span) {
    return span.high != span.low;
}

}  // namespace

DayPlot::DayPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dayPlot"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize DayPlot::sizeHint() const {
    return {460, minimumSizeHint().height()};
}

// Height 20 + 90 + 16 + 6 + 77 + 2 = 211 pixels.
QSize DayPlot::minimumSizeHint() const {
    // Room for the week whether it is shown or not: the day takes it over
    // otherwise, and the editor keeps its size when the work mode changes.
    return {300, kTop + 90 + kHourLabels + kWeekGap + 7 * kWeekRow + 2};
}

void DayPlot::SetDay(const ops::DayProfile& day) {
    day_ = day;
    update();
}

void DayPlot::SetWeek(const std::array<ops::DayProfile, 7>& week, int shownDay) {
    week_ = week;
    // Clamping keeps the framed row in 0..6, so one row is always framed.
    shownDay_ = std::clamp(shownDay, 0, 6);
    update();
}

void DayPlot::ClearWeek() {
    // Repaints only if a week was shown.
    if (week_) {
        week_.reset();
        update();
    }
}

int DayPlot::X(const QRect& area, int minute) {
    // Multiplies before dividing to keep integer precision: minute 0 maps to left(), and minute
    // kMinutesPerDay maps to left() + width().
    return area.left() + area.width() * minute / ops::DayProfile::kMinutesPerDay;
}

int DayPlot::Y(const QRect& area, int level) {
    const int clamped = std::clamp(level, 0, kFullLevel);
    // Uses height - 1 so full level lands on top(). With top 20 and height 101, bottom() is 120:
    // level 1000 gives 20, level 500 gives 70, and level 0 gives 120.
    return area.bottom() - (area.height() - 1) * clamped / kFullLevel;
}

void DayPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // Week area height: 6 + 7 * 11 = 83 pixels when shown, otherwise 0, which the day chart then
    // uses.
    const int week = week_ ? kWeekGap + 7 * kWeekRow : 0;
    const QRect day(kLeft, kTop, width() - kLeft - kRight,
                    height() - kTop - kHourLabels - week - 2);
    // The legend band is 16 pixels high, above the chart.
    PaintLegend(painter, QRect(kLeft, 0, day.width(), kTop - 4));
    PaintDay(painter, day);
    if (week_) {
        PaintWeek(painter,
                  QRect(kLeft, day.bottom() + kHourLabels + kWeekGap, day.width(), 7 * kWeekRow));
    }
    // A disabled plot is veiled in translucent white.
    if (!isEnabled()) {
        painter.fillRect(rect(), QColor(255, 255, 255, 110));
    }
}

void DayPlot::PaintLegend(QPainter& painter, const QRect& area) const {
    const QFontMetrics metrics(font());
    int x = area.left();
    // Only the kinds the plot shows.
    for (const KindStyle& style : kStyles) {
        // A kind shows if any span of the day, or of any week day, uses it; entries follow kStyles
        // order.
        bool used = std::any_of(day_.spans.begin(), day_.spans.end(),
                                [&](const auto& s) { return s.kind == style.kind; });
        if (week_) {
            for (const auto& d : *week_) {
                used = used || std::any_of(d.spans.begin(), d.spans.end(),
                                           [&](const auto& s) { return s.kind == style.kind; });
            }
        }
        if (!used) {
            continue;
        }
        // A 14 by 10 swatch filled with the band color and underlined in the line color.
        const QRect swatch(x, area.center().y() - 5, 14, 10);
        painter.fillRect(swatch, style.band);
        painter.setPen(QPen(style.line, 2));
        painter.drawLine(swatch.left(), swatch.bottom(), swatch.right(), swatch.bottom());
        const QString text = ToQ(LegendText(style.kind));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPoint(x + 18, area.center().y() + metrics.ascent() / 2 - 1), text);
        // Moves past the swatch and gap (18), the text, and 14 pixels of spacing.
        x += 18 + metrics.horizontalAdvance(text) + 14;
    }
}

void DayPlot::PaintDay(QPainter& painter, const QRect& area) const {
    const QFontMetrics metrics(font());
    const QColor text = palette().color(QPalette::Text);
    painter.fillRect(area, QColor(250, 250, 250));
    // Grid: every three hours, and 0, 50, 100 %.
    painter.setPen(QPen(QColor(225, 225, 225), 1));
    for (int hour = 0; hour <= 24; hour += kHourStep) {
        const int x = X(area, hour * 60);
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    for (const int level : {0, kFullLevel / 2, kFullLevel}) {
        painter.drawLine(area.left(), Y(area, level), area.right(), Y(area, level));
    }
    painter.setPen(text);
    for (const int percent : {0, 50, 100}) {
        const QString label = Percent(percent);
        // percent * 10 converts to tenths of a percent.
        const int y = Y(area, percent * 10);
        painter.drawText(QRect(0, y - metrics.height() / 2, kLeft - 5, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    for (int hour = 0; hour <= 24; hour += kHourStep) {
        const QString label = QString::number(hour);
        const int x = X(area, hour * 60);
        // Each label is 30 pixels wide, centred on its hour line.
        painter.drawText(QRect(x - 15, area.bottom() + 2, 30, kHourLabels), Qt::AlignCenter, label);
    }

    // Bands first, then the level lines over them.
    for (const ops::ProfileSpan& span : day_.spans) {
        // All bands are painted first so the level lines of later spans are drawn over them.
        if (IsBand(span)) {
            // max and min let the band cover the range whichever of low and high is larger; the
            // larger level gives the smaller y.
            const QRect band(
                QPoint(X(area, span.startMinute), Y(area, std::max(span.low, span.high))),
                QPoint(X(area, span.endMinute), Y(area, std::min(span.low, span.high))));
            painter.fillRect(band, Style(span.kind).band);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    // -1 means no earlier span, so no step is drawn before the first.
    int previousY = -1;
    for (const ops::ProfileSpan& span : day_.spans) {
        const KindStyle& style = Style(span.kind);
        // The solid line is at the low level.
        const int y = Y(area, span.low);
        const int x0 = X(area, span.startMinute);
        const int x1 = X(area, span.endMinute);
        painter.setPen(QPen(style.line, 2));
        // When the level differs from the previous span's, a vertical step is drawn at this span's
        // start.
        if (previousY >= 0 && previousY != y) {
            painter.drawLine(x0, previousY, x0, y);  // the step between spans
        }
        painter.drawLine(x0, y, x1, y);
        if (IsBand(span)) {
            painter.setPen(QPen(style.line, 1, Qt::DashLine));
            // A band's other edge, its high level, is drawn dashed.
            const int top = Y(area, span.high);
            painter.drawLine(x0, top, x1, top);
        }
        previousY = y;
    }
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.setBrush(Qt::NoBrush);
    // Shrinks by one so the 1-pixel frame stays inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void DayPlot::PaintWeek(QPainter& painter, const QRect& area) const {
    const auto days = ops::SchedulerPanel::DayChoices();
    for (int d = 0; d < 7; ++d) {
        // Bars are 9 pixels high, leaving a 2-pixel gap between rows.
        const QRect row(area.left(), area.top() + d * kWeekRow, area.width(), kWeekRow - 2);
        painter.setPen(palette().color(QPalette::Text));
        // The first three characters of the DayChoices entry with the same index as the week day.
        const QString name = ToQ(days[d].substr(0, 3));
        painter.drawText(QRect(0, row.top() - 2, kLeft - 5, kWeekRow + 2),
                         Qt::AlignRight | Qt::AlignVCenter, name);
        for (const ops::ProfileSpan& span : (*week_)[d].spans) {
            QColor fill = Style(span.kind).line;
            // Stronger for a higher level (a band by its middle); an OFF
            // span stays pale.
            const int level = (span.low + span.high) / 2;
            // Alpha runs from 40 at level 0 to 255 at level 1000; level 500 gives 40 + 107 = 147.
            fill.setAlpha(40 + 215 * std::clamp(level, 0, kFullLevel) / kFullLevel);
            painter.fillRect(QRect(QPoint(X(row, span.startMinute), row.top()),
                                   QPoint(X(row, span.endMinute), row.bottom())),
                             fill);
        }
        if (d == shownDay_) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            // Only the right edge is pulled in, so the 2-pixel frame is fully visible.
            painter.drawRect(row.adjusted(0, 0, -1, 0));
        }
    }
}

}  // namespace ui
