#pragma once

#include "app/MessageBoxService.h"

namespace ops {

// What draws the luminaire list page: the Qt table model over
// LuminaireListModel, the page's progress bar and the main window. Tests
// record the calls.
class ListView {
public:
    virtual ~ListView() = default;
    // The window that owns the page's message boxes.
    virtual app::OwnerWindow Owner() const = 0;
    // Rows were added, removed or reordered: draw them all again, with the
    // sort mark the model shows (SortMarkColumn).
    virtual void RowsReset() = 0;
    // One row's texts or selection changed.
    virtual void RowChanged(int row) = 0;
    // The main window re-evaluates its controls from the selection query.
    virtual void UpdateControls() = 0;
    // The bar under the list: range 0..range (-1: marquee), steps, hidden.
    virtual void ShowProgress(int range) = 0;
    virtual void StepProgress() = 0;
    virtual void HideProgress() = 0;
};

}  // namespace ops
