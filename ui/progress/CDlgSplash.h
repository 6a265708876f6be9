#pragma once

#include "ui/progress/ProgressDialog.h"

namespace ui {

// The window of the first scan: the splash picture, the found count, a
// running bar and "OFF mode", which cancels the scan.
class CDlgSplash final : public ProgressDialog {
    Q_OBJECT
public:
    explicit CDlgSplash(QWidget* owner);
};

}  // namespace ui
