#pragma once

#include <cstdint>
#include <optional>

#include "ops/luminaires/ActionContext.h"

namespace ops {

// The maintenance commands that work on the one selected luminaire, by
// their menu command ids.
enum class Tool : uint16_t {
    FirmwareUpgrade = 32772,
    Addressing = 32773,
    DriverInformation = 32774,
    PirSensor = 32776,
    LightPower = 32777,
    ServiceFile = 32778,
};

// The entry of every single-luminaire tool: exactly one selected row
// ("Select one luminaire."), then the tool's version gate.
//
//   auto index = SingleLuminaireTool::Enter(action, Tool::ServiceFile);
//   if (!index) return;
//   ... the tool's own procedure ...; refresh the row
class SingleLuminaireTool {
public:
    static Gate GateOf(Tool tool);
    // The selected luminaire's registry index, or nothing (already said).
    static std::optional<int> Enter(const ActionContext& action, Tool tool);
};

}  // namespace ops
