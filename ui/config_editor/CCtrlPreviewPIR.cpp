#include "ui/config_editor/CCtrlPreviewPIR.h"

#include <QPainter>

namespace ui {

namespace {

const QColor kBox(191, 191, 191);
const QColor kLitBox(146, 208, 80);
constexpr int kBoxPenWidth = 3;
// 145 x 14 dialog units.
constexpr int kWidth = 218;
constexpr int kHeight = 23;

}  // namespace

CCtrlPreviewPIR::CCtrlPreviewPIR(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CCtrlPreviewPIR"));
    // The whole strip is painted each time: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kWidth, kHeight);
}

QSize CCtrlPreviewPIR::sizeHint() const {
    return {kWidth, kHeight};
}

void CCtrlPreviewPIR::SetStage(uint8_t stage) {
    strip_.SetStage(stage);
    update();
}

void CCtrlPreviewPIR::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The button face follows the palette, so a change of system colours
    // shows at the next paint.
    const QColor face = palette().color(QPalette::Button);
    painter.setPen(QPen(face.darker(130), 1));
    painter.setBrush(face);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    painter.setPen(QPen(Qt::white, kBoxPenWidth));
    for (int box = 1; box <= ops::PreviewStrip::kBoxes; ++box) {
        const auto span = ops::PreviewStrip::Box(box);
        painter.setBrush(box == strip_.Stage() ? kLitBox : kBox);
        painter.drawRect(QRect(QPoint(span.left, 2), QPoint(span.right, height() - 2)));
    }
}

}  // namespace ui
