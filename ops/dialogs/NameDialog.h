#pragma once

#include <cstddef>
#include <optional>

#include "ops/dialogs/Refusal.h"
#include "ops/ports/DialogInputs.h"

namespace ops {

// The rules of the "Set name" dialog's OK.
class NameDialog {
public:
    enum Field : int { Name = 0, Description = 1 };
    static constexpr size_t kNameMaxLength = 24;
    static constexpr size_t kDescriptionMaxLength = 240;

    // A name that is only white space ("Luminaire name can't be empty,
    // please enter name."), then a compatibility level other than 4
    // ("Error - version incompatibility."). The name is taken as typed.
    static std::optional<Refusal> Check(const NameInput& input, int level);
};

}  // namespace ops
