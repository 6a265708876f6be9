#include "ops/luminaires/SingleLuminaireTool.h"

#include <array>

namespace ops {

namespace {

struct ToolGate {
    Tool tool;
    Gate gate;
};

constexpr std::array<ToolGate, 6> kGates{{
    {Tool::FirmwareUpgrade, {1, 0}},
    {Tool::Addressing, {4, 0}},
    {Tool::DriverInformation, {2, 4}},
    {Tool::PirSensor, {0, 0}},
    {Tool::LightPower, {0, 0}},
    {Tool::ServiceFile, {2, 4}},
}};

}  // namespace

Gate SingleLuminaireTool::GateOf(Tool tool) {
    for (const ToolGate& row : kGates) {
        if (row.tool == tool) {
            return row.gate;
        }
    }
    return {};
}

std::optional<int> SingleLuminaireTool::Enter(const ActionContext& action, Tool tool) {
    if (!action.RequireOne() || !action.PassGate(GateOf(tool))) {
        return std::nullopt;
    }
    return action.selection.front();
}

}  // namespace ops
