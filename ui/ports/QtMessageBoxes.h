#pragma once

#include "app/MessageBoxService.h"

class QWidget;

namespace ui {

// The program's message boxes as real Qt boxes: the caption, icon and
// buttons the core asks for, owned by the window the core names (or the
// active window when it names none).
class QtMessageBoxes final : public app::MessageBoxService {
public:
    // The owner handle of a widget, as the core passes it back: the
    // widget's address serves as its id.
    static app::OwnerWindow Owner(const QWidget* widget);
    // The widget of a handle, or null for none.
    static QWidget* Widget(app::OwnerWindow owner);

protected:
    app::MessageButton Show(app::OwnerWindow owner, const std::string& caption,
                            const std::string& text, app::MessageIcon icon) override;
};

}  // namespace ui
