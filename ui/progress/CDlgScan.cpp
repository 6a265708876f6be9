/*
 * Sets up the rescan face of ProgressDialog: rescan title, a Cancel button, the found-count row
 * and a bar that wraps around.
 */
#include "ui/progress/CDlgScan.h"

#include "app/StringIds.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgScan::CDlgScan(QWidget* owner)
    : ProgressDialog(owner, UiText(app::ids::kRescanTitle), UiText(app::ids::kButtonCancel)) {
    SetCountLabel(UiText(app::ids::kScanningFound));
    SetWrapping(true);
}

}  // namespace ui
