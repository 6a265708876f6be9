#include "ui/progress/CDlgSplash.h"

#include <QGuiApplication>
#include <QScreen>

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
    // Centred on the screen, not over the owner: the owner may not have its
    // place yet when the first scan starts.
    adjustSize();
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect placed(QPoint(0, 0), frameGeometry().size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
}

}  // namespace ui
