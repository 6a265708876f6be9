#pragma once

namespace ops {

// What the main window needs to know about the luminaire list's selection
// to decide which controls are available.
struct SelectionQuery {
    // -1 when the list is empty, otherwise the number of selected rows.
    int count = -1;
    // Some selected luminaire's output is forced to 100 %.
    bool anyForced = false;
    // Some selected luminaire's output is not forced.
    bool anyNotForced = false;
    // Every selected luminaire has a login level (true for none selected).
    bool allLoggedIn = true;
    bool operator==(const SelectionQuery&) const = default;
};

}  // namespace ops
