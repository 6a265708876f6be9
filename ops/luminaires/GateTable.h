#pragma once

#include <array>
#include <cstdint>

namespace ops {

// Where an action refuses ("Error - version incompatibility.") or warns
// ("Warning - version incompatibility.\nSome values may be incorrect.") by
// the compatibility level of the luminaires it works on; 0 means no such
// threshold.
struct Gate {
    int errorBelow = 0;
    int warningBelow = 0;
    constexpr bool operator==(const Gate&) const = default;
};

// Every action that is gated by the luminaires' firmware, whoever runs it:
// the window's buttons and menu items, the command line, a campaign.
enum class GatedAction : uint8_t {
    Login,
    SetName,
    SetDateTime,
    ChangePassword,
    SetupConfiguration,
    SendConfiguration,
    RestoreConfiguration,  // a snapshot written back after an upgrade
    FirmwareUpgrade,
    Addressing,
    DriverInformation,
    PirSensor,
    LightPower,
    ServiceFile,
};

// The one table of gates. Restoring a snapshot writes back what was read
// from the same luminaire, as setting it up does.
//
//   constexpr Gate gate = GateOf(GatedAction::SendConfiguration);  // {3, 0}
class GateTable {
public:
    struct Row {
        GatedAction action;
        Gate gate;
    };
    static constexpr std::array<Row, 13> kRows{{
        {GatedAction::Login, {2, 0}},
        {GatedAction::SetName, {2, 4}},
        {GatedAction::SetDateTime, {2, 4}},
        {GatedAction::ChangePassword, {2, 0}},
        {GatedAction::SetupConfiguration, {2, 3}},
        {GatedAction::SendConfiguration, {3, 0}},
        {GatedAction::RestoreConfiguration, {2, 0}},
        {GatedAction::FirmwareUpgrade, {1, 0}},
        {GatedAction::Addressing, {4, 0}},
        {GatedAction::DriverInformation, {2, 4}},
        {GatedAction::PirSensor, {0, 0}},
        {GatedAction::LightPower, {0, 0}},
        {GatedAction::ServiceFile, {2, 4}},
    }};
};

constexpr Gate GateOf(GatedAction action) {
    for (const GateTable::Row& row : GateTable::kRows) {
        if (row.action == action) {
            return row.gate;
        }
    }
    return {};
}

}  // namespace ops
