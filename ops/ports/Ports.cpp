/*
 * Each helper shows a box owned by the list page's window with the icon that fits its purpose; Ask
 * is true only when the box service returns Yes, and any other button counts as No.
 */
#include "ops/ports/Ports.h"

namespace ops {

void Ports::Error(uint32_t id) const {
    boxes.ShowId(list.Owner(), id, app::MessageIcon::Error);
}

void Ports::Warning(uint32_t id) const {
    boxes.ShowId(list.Owner(), id, app::MessageIcon::Warning);
}

void Ports::Information(uint32_t id) const {
    boxes.ShowId(list.Owner(), id, app::MessageIcon::Information);
}

void Ports::ErrorText(const std::string& text) const {
    boxes.ShowText(list.Owner(), text, app::MessageIcon::Error);
}

bool Ports::Ask(uint32_t id) const {
    return boxes.ShowId(list.Owner(), id, app::MessageIcon::Question) == app::MessageButton::Yes;
}

}  // namespace ops
