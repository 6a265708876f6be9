#include "ops/ReadCheck.h"

#include <string>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace ops {

// Decides whether a read result can be used and, when it can't, shows the one error text still
// owed through the ports.
bool UsableRead(const lnk::CommandResult& result, lnk::LuminaireRegistry& registry, int index,
                const Ports& ports) {
    if (result.Answered()) {
        return true;
    }
    const lnk::CCommunicationLuminaire* lum = registry.At(index);
    const std::string name = lum != nullptr ? lum->Name() : std::string();
    if (result.NotLoggedIn()) {
        ports.ErrorText(app::FormatMessageId(app::ids::kNotLoggedIn, {name}));
    } else if (lum != nullptr && !result.reported) {
        ports.ErrorText(app::FormatMessageId(app::ids::kCommunicationError, {name}));
    }
    return false;
}

}  // namespace ops
