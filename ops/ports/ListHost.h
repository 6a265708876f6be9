#pragma once

#include "app/MessageBoxService.h"

namespace ops {

// What a flow asks of the luminaire list page it runs on: the page's rows,
// its idle and busy flags, the main window's availability and the page's
// progress bar. The list-page model implements it for the window; tests
// record the calls.
class ListHost {
public:
    virtual ~ListHost() = default;
    // The window that owns the flow's message boxes.
    virtual app::OwnerWindow Owner() const = 0;
    // The number of rows the list shows.
    virtual int RowCount() const = 0;
    // Rebuilds the row of the luminaire at this registry index, if it has one.
    virtual void RefreshLuminaire(int index) = 0;
    // Asks the main window to re-evaluate its buttons and menu commands.
    virtual void UpdateControls() = 0;
    // Idle is false while an action walks the selection: background answers
    // then don't rewrite rows.
    virtual void SetIdle(bool idle) = 0;
    // Busy while a scan or an upgrade owns the registry: no poll, and
    // background answers are ignored.
    virtual void SetBusy(bool busy) = 0;
    // The page's bar under the list: range 0..range, -1 for a marquee.
    virtual void ShowProgress(int range) = 0;
    virtual void StepProgress() = 0;
    virtual void HideProgress() = 0;
    // Rescan: deletes every row and clears the sort marks.
    virtual void ClearRows() = 0;
    // Fills the list from the registry again (serviced luminaires last).
    virtual void RebuildRows() = 0;
    // Deselects every row, one after the other: each luminaire's selection
    // signal ends and it leaves the poll; the links stay up.
    virtual void DeselectAll() = 0;
};

}  // namespace ops
