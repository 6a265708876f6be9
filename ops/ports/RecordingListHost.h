#pragma once

#include <vector>

#include "ops/ports/ListHost.h"

namespace ops {

// A list page for tests and headless runs: records what a flow asked of it.
class RecordingListHost final : public ListHost {
public:
    // The id the boxes of a recorded flow carry as their owner.
    static constexpr app::OwnerWindow kOwner = app::OwnerWindow::FromId(1);

    app::OwnerWindow Owner() const override { return kOwner; }
    int RowCount() const override { return rows; }
    void RefreshLuminaire(int index) override { refreshed.push_back(index); }
    void UpdateControls() override { ++controlUpdates; }
    void SetIdle(bool value) override {
        idle = value;
        idleChanges.push_back(value);
    }
    void SetBusy(bool value) override {
        busy = value;
        busyChanges.push_back(value);
    }
    void ShowProgress(int range) override {
        progressShown = true;
        progressRanges.push_back(range);
    }
    void StepProgress() override { ++progressSteps; }
    void HideProgress() override { progressShown = false; }
    void ClearRows() override {
        ++clears;
        rows = 0;
    }
    void RebuildRows() override { ++rebuilds; }
    void DeselectAll() override { ++deselectAlls; }

    int rows = 0;
    std::vector<int> refreshed;
    int controlUpdates = 0;
    bool idle = true;
    bool busy = false;
    std::vector<bool> idleChanges;
    std::vector<bool> busyChanges;
    bool progressShown = false;
    std::vector<int> progressRanges;
    int progressSteps = 0;
    int clears = 0;
    int rebuilds = 0;
    int deselectAlls = 0;
};

}  // namespace ops
