/*
 * Looks up a string-table entry and converts its UTF-8 into a QString.
 */
#include "ui/ports/UiText.h"

#include "app/StringTable.h"

namespace ui {

QString UiText(uint32_t id) {
    return ToQ(app::StringTable::Load(id));
}

}  // namespace ui
