/*
 * Shows the core's message boxes as modal Qt boxes and converts between widgets and the core's
 * owner handles. Owner stores a widget's address as the handle id and Widget casts it back, so a
 * handle round-trips to the same pointer. Show takes its parent from the handle, or from the
 * active window when the handle yields none. It sets the icon and buttons, runs the box, and
 * reduces whatever closed it to Ok, Yes or No.
 */
#include "ui/ports/QtMessageBoxes.h"

#include <cstdint>

#include <QApplication>
#include <QMessageBox>

#include "app/WaitCursor.h"
#include "ui/ports/UiText.h"

namespace ui {

namespace {

// Maps the core's icon onto Qt's, and falls back to NoIcon for any value outside the four
// enumerators.
QMessageBox::Icon ToQt(app::MessageIcon icon) {
    switch (icon) {
        case app::MessageIcon::Error:
            return QMessageBox::Critical;
        case app::MessageIcon::Warning:
            return QMessageBox::Warning;
        case app::MessageIcon::Information:
            return QMessageBox::Information;
        case app::MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

app::OwnerWindow QtMessageBoxes::Owner(const QWidget* widget) {
    return app::OwnerWindow::FromId(reinterpret_cast<uintptr_t>(widget));
}

QWidget* QtMessageBoxes::Widget(app::OwnerWindow owner) {
    return reinterpret_cast<QWidget*>(static_cast<uintptr_t>(owner.Id()));
}

app::MessageButton QtMessageBoxes::Show(app::OwnerWindow owner, const std::string& caption,
                                        const std::string& text, app::MessageIcon icon) {
    // The box is modal and takes input even while an action's wait cursor is
    // up, so the cursor steps aside for it.
    QWidget* parent = Widget(owner);
    if (parent == nullptr) {
        parent = QApplication::activeWindow();
    }
    // The box is made with no buttons: a question gets Yes/No with Yes as the default, and any
    // other icon gets Ok.
    QMessageBox box(ToQt(icon), ToQ(caption), ToQ(text), QMessageBox::NoButton, parent);
    if (icon == app::MessageIcon::Question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // An arrow is pushed only when an override cursor already exists, and it is popped after exec,
    // so the wait cursor returns unchanged.
    const bool cursorShown = QApplication::overrideCursor() != nullptr;
    if (cursorShown) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    const int pressed = box.exec();
    if (cursorShown) {
        QApplication::restoreOverrideCursor();
    }
    // Any box other than a question reports Ok whatever closed it; a question reports Yes only for
    // the Yes button, so Esc or the close box count as No.
    if (icon != app::MessageIcon::Question) {
        return app::MessageButton::Ok;
    }
    return pressed == QMessageBox::Yes ? app::MessageButton::Yes : app::MessageButton::No;
}

}  // namespace ui
