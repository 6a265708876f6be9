#pragma once

#include <cstdint>
#include <string>

namespace ops {

// The "Light power settings" dialog's track bar: 10..100 %, a tick every 10,
// and its value text "%u %%".
class LightPowerDialog {
public:
    static constexpr int kMinPercent = 10;
    static constexpr int kMaxPercent = 100;
    static constexpr int kTickPercent = 10;

    // Where the track bar stands for a value (kept within its range).
    static int Position(int percent);
    static std::string ValueText(int percent);
};

}  // namespace ops
