#pragma once

#include <string>

#include "platform/DateTime.h"

namespace lnk {
class CCommunicationLuminaire;
}

namespace ops {

// The texts of one luminaire's row, column by column.
struct RowTexts {
    static constexpr int kColumns = 5;
    enum Column : int { Number = 0, Name = 1, Communication = 2, Modified = 3, Mode = 4 };

    std::string number;
    std::string name;
    std::string communication;
    std::string modified;
    std::string mode;

    const std::string& At(int column) const;
    bool operator==(const RowTexts&) const = default;

    // Name, communication ("ERROR", "BOOT", "100%", "LOGGED", "PASSWORD"),
    // modified ("-", "Today hh:mm" on `today`'s calendar day, else
    // "yyyy-mm-dd") and mode ("FIX", "PIR", ..., "-") of a luminaire; the
    // number is the row's and is not touched here.
    static RowTexts Build(const lnk::CCommunicationLuminaire& luminaire,
                          const platform::DateFields& today);
};

}  // namespace ops
