#pragma once

#include <array>
#include <cstdint>

namespace ops {

// The PIR preview strip (CCtrlPreviewPIR) without its painting: five boxes
// under the profile picture, the one of the stage the luminaire reports lit.
// The inner boundaries line up with the corners of the picture: 1 the low
// level before, 2 the rising ramp, 3 the high level, 4 the falling ramp,
// 5 the low level after.
//
//   strip.SetStage(procedureByte);
//   for (int box = 1; box <= 5; ++box) paint(strip.Box(box), box == strip.Stage());
class PreviewStrip {
public:
    static constexpr int kBoxes = 5;
    // Pixels from the strip's left edge.
    static constexpr std::array<int, kBoxes + 1> kBoundaries = {2, 25, 73, 121, 169, 192};

    struct Span {
        int left = 0;
        int right = 0;
        bool operator==(const Span&) const = default;
    };

    // 0 lights nothing; anything above 5 is taken as 0.
    void SetStage(uint8_t stage) { stage_ = stage <= kBoxes ? stage : 0; }
    uint8_t Stage() const { return stage_; }
    // Box 1..5.
    static Span Box(int box) { return {kBoundaries[box - 1], kBoundaries[box]}; }

private:
    uint8_t stage_ = 0;
};

}  // namespace ops
