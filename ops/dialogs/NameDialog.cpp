#include "ops/dialogs/NameDialog.h"

#include "app/StringIds.h"
#include "app/StringTable.h"
#include "ops/luminaires/Compatibility.h"

namespace ops {

std::optional<Refusal> NameDialog::Check(const NameInput& input, int level) {
    if (input.name.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
        return Refusal{app::StringTable::Load(app::ids::kLuminaireNameEmpty), Name};
    }
    if (level != Compatibility::kFull) {
        return Refusal{app::StringTable::Load(app::ids::kVersionIncompatible), Refusal::kNoField};
    }
    return std::nullopt;
}

}  // namespace ops
