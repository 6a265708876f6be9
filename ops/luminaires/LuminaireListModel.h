#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "link/AnswerSink.h"
#include "ops/luminaires/ListView.h"
#include "ops/luminaires/RowTexts.h"
#include "ops/luminaires/SelectionQuery.h"
#include "ops/ports/ListHost.h"
#include "ops/ports/ProgressWindows.h"
#include "platform/DateTime.h"

namespace lnk {
class CCommunicationLuminaire;
class LuminaireRegistry;
}  // namespace lnk

namespace ops {

// The luminaires tab's list without its widgets: one row per luminaire the
// last scan connected, with cached texts, the sort order, the toggle
// selection (each selected luminaire shows its selection signal), the 1 s
// poll of the selected luminaires (`K`, and `e` on its answer) and the
// handling of their background answers. A view only draws it and forwards
// clicks, the 100 ms timer and the answers (queued onto this thread).
//
//   LuminaireListModel list(registry, view);
//   list.InitialLoad(windows);
//   on a click:        list.ToggleRow(row);
//   on a header click: list.SortByColumn(column);
//   every 100 ms:      list.Tick();
//   on an answer:      list.OnAnswer(notice);
//   an action:         ActionContext{registry, list.Selection(), ports}
class LuminaireListModel final : public ListHost {
public:
    static constexpr int kTimerMs = 100;
    static constexpr int64_t kPollPeriodMs = 1000;
    // The sort key: column + 1, negative for descending.
    static constexpr int kDefaultSortKey = 1;

    // `now` gives the computer's local time for the "Today" texts.
    LuminaireListModel(lnk::LuminaireRegistry& registry, ListView& view,
                       std::function<platform::DateTime()> now = platform::DateTime::Now);
    ~LuminaireListModel() override;
    LuminaireListModel(const LuminaireListModel&) = delete;
    LuminaireListModel& operator=(const LuminaireListModel&) = delete;

    // --- Rows -------------------------------------------------------------
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    const RowTexts& Texts(int row) const { return rows_.at(row).texts; }
    // The registry index a row shows.
    int IndexOf(int row) const { return rows_.at(row).index; }
    bool IsSelected(int row) const { return rows_.at(row).selected; }
    int SortKey() const { return sortKey_; }
    // The header that shows a sort mark: the key's sign gives up (+) or down
    // (-); 0 when no header shows one.
    int SortMark() const { return markShown_ && !rows_.empty() ? sortKey_ : 0; }
    // Rebuilds one row's texts; the view hears of it only when one changed.
    void RefreshRow(int row);
    // A header click: sorts by that column, the second click on the same
    // column in the other direction. Texts compare case-insensitively, so
    // "10" sorts before "9".
    void SortByColumn(int column);
    // The order of two rows under a sort key (a key outside 1..5 sorts by
    // the first column).
    static bool SortsBefore(const RowTexts& a, const RowTexts& b, int sortKey);

    // --- Selection (toggle mode) ------------------------------------------
    void ToggleRow(int row);
    void SetRowSelected(int row, bool selected);
    void SelectAll();
    void DeselectAll() override;
    // Registry indices of the selected rows, top row first.
    std::vector<int> Selection() const;
    SelectionQuery Query() const;
    int SelectionLevel() const;

    // --- Poll and background answers --------------------------------------
    // The 100 ms timer: a poll pass when not busy and a second has passed
    // since the last one ended.
    void Tick();
    uint8_t PassCounter() const { return passCounter_; }
    // An answer notification of a communication thread (`K` and `e` only).
    void OnAnswer(const lnk::AnswerNotice& notice);

    // --- Start ------------------------------------------------------------
    // The first scan under the splash window, then status and name of every
    // connected luminaire and the list. False when the scan was cancelled:
    // the page then stays busy until a rescan completes.
    bool InitialLoad(ProgressWindows& windows);

    // --- ListHost ---------------------------------------------------------
    app::OwnerWindow Owner() const override { return view_.Owner(); }
    void RefreshLuminaire(int index) override;
    void UpdateControls() override { view_.UpdateControls(); }
    void SetIdle(bool idle) override { idle_ = idle; }
    void SetBusy(bool busy) override { busy_ = busy; }
    void ShowProgress(int range) override { view_.ShowProgress(range); }
    void StepProgress() override { view_.StepProgress(); }
    void HideProgress() override { view_.HideProgress(); }
    void ClearRows() override;
    void RebuildRows() override;
    bool Idle() const { return idle_; }
    bool Busy() const { return busy_; }

private:
    struct Row {
        int index;
        RowTexts texts;
        bool selected = false;
    };

    RowTexts Build(int index) const;
    void HandleAnswer(lnk::CCommunicationLuminaire* lum, const lnk::AnswerNotice& notice);
    // Carries every row's selection into its luminaire's list mark and
    // selection signal.
    void SyncSelection();
    void Sort();

    lnk::LuminaireRegistry& registry_;
    ListView& view_;
    std::function<platform::DateTime()> now_;
    std::vector<Row> rows_;
    int sortKey_ = kDefaultSortKey;
    bool markShown_ = false;
    bool idle_ = true;
    bool busy_ = true;
    uint8_t passCounter_ = 0;
    int64_t lastPassEndMs_ = 0;
};

}  // namespace ops
