#pragma once

#include <QDialog>
#include <QPoint>
#include <optional>

class QLabel;
class QSlider;

namespace app {
class MessageBoxService;
}
namespace ops {
class SliderDialog;
}

namespace ui {

// The value dialog of the PIR settings: one slider, its value text, OK and
// Cancel; the window title is the value's caption. The slider keeps to the
// dialog half's steps (a long delay moves in half minutes) and OK checks
// its bounds.
class CDlgSlider final : public QDialog {
    Q_OBJECT
public:
    // `topLeft`: where the window's top-left corner goes, in screen pixels.
    CDlgSlider(QWidget* parent, app::MessageBoxService& boxes, ops::SliderDialog& dialog,
               std::optional<QPoint> topLeft = std::nullopt);

    static bool Ask(QWidget* parent, app::MessageBoxService& boxes, ops::SliderDialog& dialog,
                    std::optional<QPoint> topLeft = std::nullopt);

    QSlider& Slider() { return *slider_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Moved(int position);

    app::MessageBoxService& boxes_;
    ops::SliderDialog& dialog_;
    std::optional<QPoint> topLeft_;
    QSlider* slider_;
    QLabel* value_;
};

}  // namespace ui
