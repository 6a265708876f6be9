/*
 * Checks the login password in two places: which typed texts the field takes, and what OK refuses.
 */
#include "ops/dialogs/LoginDialog.h"

#include <algorithm>

#include "app/StringIds.h"
#include "app/StringTable.h"

namespace ops {

bool LoginDialog::AcceptsPasswordText(std::string_view text) {
    // An empty text passes here, so the field can be cleared while typing; only Check refuses it,
    // on OK.
    return text.size() <= kPasswordMaxLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<Refusal> LoginDialog::Check(std::string_view password) {
    if (password.empty()) {
        return Refusal{app::StringTable::Load(app::ids::kPasswordEmpty), Password};
    }
    return std::nullopt;
}

}  // namespace ops
