#pragma once

#include <QWidget>
#include <cstdint>

#include "ops/config_editor/PreviewStrip.h"

namespace ui {

// The PIR preview strip under the profile picture: five boxes, the stage of
// the cycle the luminaire reports lit green. Shown only while a PIR preview
// runs.
class CCtrlPreviewPIR final : public QWidget {
    Q_OBJECT
public:
    explicit CCtrlPreviewPIR(QWidget* parent);

    // 0 lights none, 1..5 one box; anything else is taken as 0.
    void SetStage(uint8_t stage);
    uint8_t Stage() const { return strip_.Stage(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ops::PreviewStrip strip_;
};

}  // namespace ui
