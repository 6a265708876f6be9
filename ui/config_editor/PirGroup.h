#pragma once

#include <QGroupBox>
#include <array>

#include "ops/config_editor/ConfigEditorDialog.h"

class QPushButton;

namespace ui {

class CCtrlPreviewPIR;
class PirProfilePicture;

// " PIR settings: " of the configuration editor: the profile picture with
// the five value buttons on it (each where its value sits in the cycle),
// and under it the "Preview" button, which the stage strip replaces while a
// preview runs.
class PirGroup final : public QGroupBox {
    Q_OBJECT
public:
    explicit PirGroup(QWidget* parent);

    static constexpr int kButtons = 5;
    QPushButton* Button(ops::PirButton button) const {
        return buttons_.at(static_cast<size_t>(button));
    }
    QPushButton* PreviewButton() const { return preview_; }
    CCtrlPreviewPIR* Strip() const { return strip_; }

    // The button texts of the editor's working copy.
    void ShowValues(const ops::ConfigEditorDialog& editor);
    // While a preview runs: the strip instead of the button.
    void ShowStrip(bool on);

signals:
    void ValueButtonClicked(ops::PirButton button);

private:
    PirProfilePicture* picture_;
    std::array<QPushButton*, kButtons> buttons_{};
    QPushButton* preview_;
    CCtrlPreviewPIR* strip_;
};

}  // namespace ui
