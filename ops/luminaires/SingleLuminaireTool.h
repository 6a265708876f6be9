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
// ("Select one luminaire."). The tool's version gate (GateOf) is applied by
// the tool's own flow to the luminaire it works on, so a caller without a
// selection (the command line) meets it too.
//
//   auto index = SingleLuminaireTool::Enter(action, Tool::ServiceFile);
//   if (!index) return;
//   ServiceFileFlow::Run(registry, *index, ports);   // gate, procedure, row
class SingleLuminaireTool {
public:
    static Gate GateOf(Tool tool);
    // The selected luminaire's registry index, or nothing (already said).
    // `tool` names the caller; its gate is its flow's.
    static std::optional<int> Enter(const ActionContext& action, Tool tool);
};

}  // namespace ops
