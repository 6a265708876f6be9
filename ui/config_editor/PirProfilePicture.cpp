/*
 * Paints the fixed PIR cycle picture from the header's coordinate constants. PirGroup places its
 * buttons from the same constants, so changing one moves both the drawing and the buttons.
 * Painting runs in order: background, grid, filled ramps, the thick cycle line, then the corner
 * squares on top.
 */
#include "ui/config_editor/PirProfilePicture.h"

#include <QPainter>
#include <QPolygon>
#include <array>

namespace ui {

namespace {

const QColor kBackground(246, 246, 246);
const QColor kGrid(222, 222, 222);
const QColor kLine(80, 80, 80);
const QColor kRamp(152, 205, 1);
constexpr int kGridStep = 12;
constexpr int kLineWidth = 4;
constexpr int kCorner = 7;

}  // namespace

PirProfilePicture::PirProfilePicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pirProfile"));
    setFixedSize(kWidth, kHeight);
    // paintEvent fills the whole rect first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PirProfilePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(QPen(kGrid, 1));
    // Grid lines are offset by half a step: x = 6, 18, 30 and so on.
    for (int x = kGridStep / 2; x < kWidth; x += kGridStep) {
        painter.drawLine(x, 0, x, kHeight);
    }
    for (int y = kGridStep / 2; y < kHeight; y += kGridStep) {
        painter.drawLine(0, y, kWidth, y);
    }

    // The areas under the ramps, down to the bottom edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRamp);
    // The rising ramp runs from (25, 121) up to (73, 48), then straight down to the bottom edge.
    painter.drawPolygon(QPolygon({QPoint(kRiseStart, kLowY), QPoint(kRiseEnd, kHighY),
                                  QPoint(kRiseEnd, kHeight), QPoint(kRiseStart, kHeight)}));
    painter.drawPolygon(QPolygon({QPoint(kFallStart, kHighY), QPoint(kFallEnd, kLowY),
                                  QPoint(kFallEnd, kHeight), QPoint(kFallStart, kHeight)}));

    const std::array<QPoint, 4> corners = {QPoint(kRiseStart, kLowY), QPoint(kRiseEnd, kHighY),
                                           QPoint(kFallStart, kHighY), QPoint(kFallEnd, kLowY)};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, kLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    QPolygon cycle;
    // The line starts at the left edge on the low level and ends at the right edge on it.
    cycle << QPoint(0, kLowY);
    for (const QPoint& corner : corners) {
        cycle << corner;
    }
    cycle << QPoint(kWidth, kLowY);
    painter.drawPolyline(cycle);

    // Antialiasing is off so the 1-pixel squares stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kLine, 1));
    painter.setBrush(Qt::white);
    for (const QPoint& corner : corners) {
        // kCorner / 2 = 3, so the corner at (25, 121) gets a 7 by 7 square starting at (22, 118).
        painter.drawRect(corner.x() - kCorner / 2, corner.y() - kCorner / 2, kCorner, kCorner);
    }
}

}  // namespace ui
