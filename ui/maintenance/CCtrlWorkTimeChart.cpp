/*
 * Paints a horizontal bar chart of work-time bands. SetBands stores the bands and schedules a
 * repaint only when they differ from the stored ones. paintEvent draws a bold title, then one row
 * per band with a right-aligned label, a bar scaled to the largest hours value and the whole hours
 * after it.
 */
#include "ui/maintenance/CCtrlWorkTimeChart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/StringIds.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

constexpr int kMargin = 8;
constexpr int kRowGap = 3;
constexpr int kRowHeight = 16;
constexpr int kBands = 12;

// Darker for the dim bands, a warm light for the bright ones.
QColor BandColour(int band) {
    // t runs from 0 for band 0 to 1 for band 11 at a fixed hue. Band 5 gives t ≈ 0.45, saturation
    // ≈ 0.45 and value ≈ 0.68.
    const double t = band / double(kBands - 1);
    return QColor::fromHsvF(0.12, 0.15 + 0.65 * t, 0.45 + 0.5 * t);
}

}  // namespace

CCtrlWorkTimeChart::CCtrlWorkTimeChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workTimeChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CCtrlWorkTimeChart::SetBands(std::vector<ops::WorkTimeBand> bands) {
    if (bands == bands_) {
        return;
    }
    bands_ = std::move(bands);
    update();
}

QSize CCtrlWorkTimeChart::sizeHint() const {
    // Twelve rows of 16 pixels plus a 3-pixel gap each make 228 pixels. Both margins, the title's
    // line height and the 6 pixels under it are added on top.
    const int rows = kBands * (kRowHeight + kRowGap);
    return {300, rows + 2 * kMargin + fontMetrics().height() + 6};
}

QSize CCtrlWorkTimeChart::minimumSizeHint() const {
    return {220, sizeHint().height()};
}

void CCtrlWorkTimeChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame, palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(frame);

    const QFontMetrics fm = fontMetrics();
    p.setPen(palette().text().color());
    QFont title = font();
    title.setBold(true);
    p.setFont(title);
    const QRect titleRect(kMargin, kMargin, width() - 2 * kMargin, fm.height());
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, UiText(app::ids::kWorkTimeChartTitle));
    p.setFont(font());

    int labelWidth = 0;
    double most = 0.0;
    for (const auto& band : bands_) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(ToQ(band.label)));
        most = std::max(most, band.hours);
    }
    const int valueWidth = fm.horizontalAdvance(QStringLiteral("000000"));
    const int barLeft = kMargin + labelWidth + 6;
    // The room left after labels, value column and margins, but never under 10 pixels, so a narrow
    // widget still draws bars.
    const int barSpace = std::max(10, width() - barLeft - valueWidth - kMargin - 4);
    int y = titleRect.bottom() + 6;
    for (size_t i = 0; i < bands_.size(); ++i) {
        const auto& band = bands_[i];
        const QRect row(kMargin, y, width() - 2 * kMargin, kRowHeight);
        p.setPen(palette().text().color());
        p.drawText(QRect(row.left(), row.top(), labelWidth, row.height()),
                   Qt::AlignRight | Qt::AlignVCenter, ToQ(band.label));
        const int length =
            most > 0.0 ? static_cast<int>(std::lround(barSpace * band.hours / most)) : 0;
        const QRect bar(barLeft, row.top() + 2, length, row.height() - 4);
        if (length > 0) {
            p.fillRect(bar, BandColour(static_cast<int>(i)));
            p.setPen(BandColour(static_cast<int>(i)).darker(140));
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        }
        p.setPen(palette().text().color());
        // The number shows seconds truncated to whole hours, so 7199 seconds show 1, while the bar
        // length comes from band.hours.
        const QString hours = QString::number(band.seconds / 3600);
        p.drawText(QRect(barLeft + length + 4, row.top(), valueWidth + 4, row.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, hours);
        y += kRowHeight + kRowGap;
    }
    // The axis the bars grow from.
    p.setPen(palette().mid().color());
    // The axis runs from just under the title to the bottom of the last row.
    p.drawLine(barLeft - 1, titleRect.bottom() + 4, barLeft - 1, y);
}

}  // namespace ui
