#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

class QLabel;
class QSlider;

namespace ui {

// "Light power settings": the maximal light power on a track bar, 10..100 %.
class CDlgLightPower final : public QDialog {
    Q_OBJECT
public:
    CDlgLightPower(QWidget* parent, uint8_t percent);
    static std::optional<uint8_t> Ask(QWidget* parent, uint8_t percent);

private:
    QSlider* slider_;
    QLabel* value_;
};

}  // namespace ui
