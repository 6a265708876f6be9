/*
 * Sets up the wait face of ProgressDialog with the caller's text and bar range; an empty text
 * keeps the label hidden.
 */
#include "ui/progress/CDlgWait.h"

#include "app/StringIds.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgWait::CDlgWait(QWidget* owner, int range, const QString& text)
    : ProgressDialog(owner, UiText(app::ids::kWaitTitle), UiText(app::ids::kButtonCancel)) {
    SetText(text);
    SetRange(range);
}

}  // namespace ui
