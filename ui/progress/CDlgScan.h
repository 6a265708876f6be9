#pragma once

#include "ui/progress/ProgressDialog.h"

namespace ui {

// The window of a rescan: the found count, a running bar and "Cancel".
class CDlgScan final : public ProgressDialog {
    Q_OBJECT
public:
    explicit CDlgScan(QWidget* owner);
};

}  // namespace ui
