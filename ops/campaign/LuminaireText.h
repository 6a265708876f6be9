#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ops {

// Whether a text can be stored on a luminaire as it is: every character in
// the luminaire's 8-bit code page, no control characters (a zero byte would
// end the field early, a line break can't be shown in one row), and no more
// bytes than the field holds. The reason when not, else nothing.
//
//   if (auto why = LuminaireText::Check(name, LuminaireText::kNameBytes)) ...
class LuminaireText {
public:
    // What the "Set name" dialog lets the engineer type.
    static constexpr size_t kNameBytes = 24;
    static constexpr size_t kDescriptionBytes = 240;
    // The luminaire's own name field, which a name written by other tools may fill.
    static constexpr size_t kNameFieldBytes = 30;

    static std::optional<std::string> Check(std::string_view utf8, size_t maxBytes);
};

}  // namespace ops
