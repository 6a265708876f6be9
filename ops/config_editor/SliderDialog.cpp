/*
 * Holds the value dialog's logic without any widgets: a clamped slider value, the steps to move it
 * by, its display text and the OK bound check. A seconds slider takes its step from kSecondsSteps,
 * keyed by the range maximum and the current value, so Move, LineStep and PageStep all read the
 * same table. Percent sliders move by 1, with a page step that depends on the range size. Accept
 * runs WithinBounds and shows the spec's message box only when that check fails.
 */
#include "ops/config_editor/SliderDialog.h"

#include <array>
#include <cstdio>

#include "app/StringIds.h"
#include "app/StringTable.h"

namespace ops {

namespace {

// Steps of the two long time ranges: from `from` seconds on, `step`.
struct StepRow {
    int rangeMax;
    int from;
    int step;
};

// Rows are scanned in order and the first match wins, so each range maximum's rows must run from
// the highest `from` down to 0. Example: rangeMax 1800 and value 1234 match the row from 1200,
// giving 30; value 700 matches the row from 600, giving 15.
constexpr std::array kSecondsSteps = {
    StepRow{1800, 1200, 30}, StepRow{1800, 600, 15}, StepRow{1800, 120, 5}, StepRow{1800, 0, 1},
    StepRow{250, 120, 10},   StepRow{250, 30, 5},    StepRow{250, 0, 1},
};

constexpr int kPercentCoarseStep = 10;
constexpr int kPercentFineMax = 10;

}  // namespace

int SliderDialog::SecondsStep(int rangeMax, int value) {
    for (const auto& row : kSecondsSteps) {
        if (row.rangeMax == rangeMax && value >= row.from) {
            return row.step;
        }
    }
    // A range maximum that has no rows in the table, such as 60, always steps by 1.
    return 1;
}

SliderDialog::SliderDialog(const SliderSpec& setup) : spec_(setup) {
    Move(setup.value);
}

void SliderDialog::Move(int position) {
    int value = spec_.range.Clamp(position);
    if (spec_.kind == SliderKind::Seconds) {
        const int step = SecondsStep(spec_.range.max, value);
        // The step comes from the clamped value. Each band starts on a multiple of its own step,
        // so rounding down stays inside the band. Example: 1234 % 30 = 4, so the value becomes
        // 1230.
        value -= value % step;
    }
    value_ = value;
}

int SliderDialog::LineStep() const {
    return spec_.kind == SliderKind::Seconds ? SecondsStep(spec_.range.max, value_) : 1;
}

int SliderDialog::PageStep() const {
    if (spec_.kind == SliderKind::Seconds) {
        return SecondsStep(spec_.range.max, value_);
    }
    // A small percent range, with a maximum of 10 or less, pages by 1; a larger one pages by 10.
    return spec_.range.max <= kPercentFineMax ? 1 : kPercentCoarseStep;
}

std::string SliderDialog::ValueText() const {
    char text[64];
    if (spec_.kind == SliderKind::Seconds) {
        const std::string min = app::StringTable::Load(app::ids::kSliderMinutesUnit);
        const std::string sec = app::StringTable::Load(app::ids::kSliderSecondsUnit);
        const std::string pattern = app::StringTable::Load(app::ids::kSliderSecondsFormat);
        // The loaded pattern receives minutes, the minutes unit, seconds and the seconds unit, in
        // that order. Example: 1230 gives 20 and 30.
        std::snprintf(text, sizeof text, pattern.c_str(), value_ / 60, min.c_str(), value_ % 60,
                      sec.c_str());
    } else {
        const std::string pattern = app::StringTable::Load(app::ids::kSliderPercentFormat);
        std::snprintf(text, sizeof text, pattern.c_str(), value_);
    }
    return text;
}

bool SliderDialog::WithinBounds() const {
    // Each bound is checked only when it is set. A value equal to a bound passes.
    return !(spec_.lowerBound && value_ < *spec_.lowerBound) &&
           !(spec_.upperBound && value_ > *spec_.upperBound);
}

bool SliderDialog::Accept(app::MessageBoxService& boxes, app::OwnerWindow owner) const {
    if (WithinBounds()) {
        return true;
    }
    boxes.ShowId(owner, spec_.boundMessageId, app::MessageIcon::Error);
    return false;
}

}  // namespace ops
