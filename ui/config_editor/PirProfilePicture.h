#pragma once

#include <QWidget>

namespace ui {

// The fixed picture of the PIR cycle the PIR settings' value buttons sit on:
// low level, a ramp up, the high level, a ramp down, low again, the ramps
// filled green. Its corners line up with the preview strip's boxes.
class PirProfilePicture final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 218;
    static constexpr int kHeight = 195;
    // The cycle's corners along x, and the middles of its two level lines.
    static constexpr int kRiseStart = 25;
    static constexpr int kRiseEnd = 73;
    static constexpr int kFallStart = 121;
    static constexpr int kFallEnd = 169;
    static constexpr int kHighY = 48;
    static constexpr int kLowY = 121;

    explicit PirProfilePicture(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
