/*
 * Both helpers load their strings from StringTable, using ids::kAppTitle for the caption, and pass
 * them to the derived class's Show.
 */
#include "app/MessageBoxService.h"

#include "app/StringIds.h"
#include "app/StringTable.h"

namespace app {

MessageButton MessageBoxService::ShowText(OwnerWindow owner, const std::string& text,
                                          MessageIcon icon) {
    return Show(owner, StringTable::Load(ids::kAppTitle), text, icon);
}

MessageButton MessageBoxService::ShowId(OwnerWindow owner, uint32_t id, MessageIcon icon) {
    return ShowText(owner, StringTable::Load(id), icon);
}

}  // namespace app
