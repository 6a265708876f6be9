#pragma once

#include "ui/progress/ProgressDialog.h"

namespace ui {

// "Please wait...": the caller's text, a bar (hidden for a range of -1) and
// "Cancel".
class CDlgWait final : public ProgressDialog {
    Q_OBJECT
public:
    CDlgWait(QWidget* owner, int range, const QString& text);
};

}  // namespace ui
