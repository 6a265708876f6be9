#pragma once

#include <QDialog>

namespace ui {

// The start notice: the safety notice picture with "Accept" and "Reject".
// Reject, Esc or the close box end the program before anything else runs.
class CDlgStartInfo final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgStartInfo(QWidget* parent = nullptr);
};

}  // namespace ui
