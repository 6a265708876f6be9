#pragma once

#include <vector>

#include "ops/status/StatusFieldCache.h"
#include "ops/status/StatusTexts.h"
#include "ops/status/WorkTimeChart.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// The two "Luminaire status" dialogs without their windows. The basic
// dialog shows what the handler read, as read; "More >" opens the full
// dialog, which writes its header once and then, every kRefreshMs, only the
// fields whose text changed, from the values the list's poll keeps current
// on the luminaire. Both draw the work time per level band as a chart.
//
//   // basic dialog
//   for (auto& f : dialog.BasicTexts()) SetField(f.field, f.text);
//   description->setVerticalScrollBar(dialog.DescriptionScrolls());
//   // full dialog, on opening and on each tick
//   for (auto& f : dialog.OpenFull()) SetField(f.field, f.text);
//   for (auto& f : dialog.Refresh()) SetField(f.field, f.text);
class StatusDialog {
public:
    static constexpr int kRefreshMs = 250;

    StatusDialog(lnk::LuminaireRegistry& registry, LuminaireStatusData data);

    const LuminaireStatusData& Data() const { return data_; }

    // Basic dialog.
    std::vector<StatusFieldText> BasicTexts() const { return BasicStatusTexts(data_); }
    bool DescriptionScrolls() const { return DescriptionNeedsScrollBar(data_.description); }
    std::vector<WorkTimeBand> BasicChart() const { return WorkTimeBands(data_.status); }

    // Full dialog: its header and every field with a text, as a new window
    // whose fields are all empty needs them.
    std::vector<StatusFieldText> OpenFull();
    // The fields whose text changed since the last call.
    std::vector<StatusFieldText> Refresh();
    // The chart from the luminaire's current values; all bars at 0 while
    // its status is not valid, as the fields are empty then.
    std::vector<WorkTimeBand> LiveChart() const;

private:
    LiveStatus Live() const;

    lnk::LuminaireRegistry& registry_;
    const LuminaireStatusData data_;
    StatusFieldCache shown_;
};

}  // namespace ops
