#pragma once

#include <cstdint>
#include <optional>

#include "ops/luminaires/ActionContext.h"

namespace ops {

// "Light power" (command 32777) on the one selected luminaire: reads the
// configuration parameters (`q`), lets the dialog change the maximal light
// power and writes the parameters back (`Q`); the row is refreshed
// whatever happened.
class LightPowerTool {
public:
    enum class Outcome : uint8_t { NotRun, Cancelled, Written, Failed };

    static Outcome Run(ActionContext& action);
    // The sequence with the new value already chosen (nothing = ask).
    static Outcome Apply(ActionContext& action, int index, std::optional<uint8_t> percent);
};

}  // namespace ops
