#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/MessageBoxService.h"
#include "ops/config_editor/EditorLimits.h"

namespace ops {

// What the value dialog edits: a level in whole percent or a time in seconds.
enum class SliderKind : uint8_t { Percent, Seconds };

// The input of the value dialog (CDlgSlider): caption, kind, start value,
// slider range, and optional bounds that OK checks with their message.
struct SliderSpec {
    std::string caption;
    SliderKind kind = SliderKind::Percent;
    int value = 0;
    ValueRange range;
    std::optional<int> lowerBound;
    std::optional<int> upperBound;
    uint32_t boundMessageId = 0;  // shown when a bound is violated
};

// The Qt-free half of the value dialog (CDlgSlider): the step table, the value
// text and the bound check of OK. A long time range steps coarser as the
// value grows (a 20-minute delay moves in half minutes), and the value always
// sits on a multiple of its step.
//
//   SliderDialog slider(setup);
//   slider.Move(1234);            // delay: 1230, "20 min : 30 sec"
//   if (slider.Accept(boxes, owner)) use(slider.Value());
class SliderDialog {
public:
    explicit SliderDialog(const SliderSpec& setup);

    const SliderSpec& ButtonSetup() const { return spec_; }
    int Value() const { return value_; }
    // The slider's line and page steps for the current value.
    int LineStep() const;
    int PageStep() const;
    // "2 min : 00 sec" or "40 %".
    std::string ValueText() const;

    // The slider moved: clamped to the range and, for times, rounded down to
    // the step of the new value.
    void Move(int position);

    // OK: true when the value keeps its bounds; otherwise the bound message
    // is shown and the dialog stays open.
    [[nodiscard]] bool Accept(app::MessageBoxService& boxes, app::OwnerWindow owner) const;
    [[nodiscard]] bool WithinBounds() const;

    // The step of a seconds slider with this range maximum at this value.
    static int SecondsStep(int rangeMax, int value);

private:
    SliderSpec spec_;
    int value_ = 0;
};

}  // namespace ops
