#include "ui/progress/CDlgSplash.h"

#include "app/StringIds.h"
#include "ui/art/Artwork.h"
#include "ui/ports/UiText.h"

namespace ui {

CDlgSplash::CDlgSplash(QWidget* owner)
    : ProgressDialog(owner, UiText(app::ids::kAppTitle), UiText(app::ids::kButtonOffMode)) {
    setWindowFlag(Qt::FramelessWindowHint);
    SetPicture(Artwork::Splash());
    SetCountLabel(UiText(app::ids::kScanningFound));
    SetWrapping(true);
}

}  // namespace ui
