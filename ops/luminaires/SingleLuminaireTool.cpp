/*
 * Maps each single-luminaire tool to its gated action, so GateOf can return that action's version
 * gate, and holds the shared entry check that exactly one luminaire is selected.
 */
#include "ops/luminaires/SingleLuminaireTool.h"

#include <array>

namespace ops {

namespace {

struct ToolAction {
    Tool tool;
    GatedAction action;
};

constexpr std::array<ToolAction, 6> kTools{{
    {Tool::FirmwareUpgrade, GatedAction::FirmwareUpgrade},
    {Tool::Addressing, GatedAction::Addressing},
    {Tool::DriverInformation, GatedAction::DriverInformation},
    {Tool::PirSensor, GatedAction::PirSensor},
    {Tool::LightPower, GatedAction::LightPower},
    {Tool::ServiceFile, GatedAction::ServiceFile},
}};

}  // namespace

Gate SingleLuminaireTool::GateOf(Tool tool) {
    for (const ToolAction& row : kTools) {
        if (row.tool == tool) {
            return ops::GateOf(row.action);
        }
    }
    // A tool missing from kTools gets a default-constructed Gate.
    return {};
}

std::optional<int> SingleLuminaireTool::Enter(const ActionContext& action, Tool) {
    // Only the selection decides here: RequireOne reports a selection that is not exactly one,
    // otherwise the sole selected index is returned.
    if (!action.RequireOne()) {
        return std::nullopt;
    }
    return action.selection.front();
}

}  // namespace ops
