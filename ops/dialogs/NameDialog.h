#pragma once

#include <cstddef>
#include <optional>

#include "ops/dialogs/Refusal.h"
#include "ops/ports/DialogInputs.h"

namespace ops {

// The rules of the "Set name" dialog's OK, which every other way of naming
// a luminaire (the command line) passes through as well.
class NameDialog {
public:
    enum Field : int { Name = 0, Description = 1 };
    static constexpr size_t kNameMaxLength = 24;
    static constexpr size_t kDescriptionMaxLength = 240;

    // A name that is only white space ("Luminaire name can't be empty,
    // please enter name."), then CheckTexts, then a compatibility level
    // other than 4 ("Error - version incompatibility."). The name is taken
    // as typed.
    static std::optional<Refusal> Check(const NameInput& input, int level);

    // Whether the luminaire's 8-bit fields can carry both texts: every
    // character in its code page (the first one that isn't is named), the
    // name at most 24 characters and the description at most 240. A text
    // that can't be carried would reach the luminaire as an empty field.
    static std::optional<Refusal> CheckTexts(const NameInput& input);
    // The same for one text of either field.
    static std::optional<Refusal> CheckText(const std::string& text, Field field);
};

}  // namespace ops
