#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace wcl::bluez {

// Why real Bluetooth can't be used. The texts end up in front of the user
// (start-up error, adapter message) and are explained in
// docs/bluetooth-on-linux.md; keep the two in step.
enum class BluezProblem : uint8_t {
    None,
    NoSystemBus,
    BluezNotRunning,
    AccessDenied,
    NoKernelSupport,
    NoAdapter,
    AdapterOff,
    AdapterBlocked,
    AdapterGone,
};

inline constexpr std::array<std::string_view, 9> kBluezProblemTexts = {
    "",
    "Bluetooth: the D-Bus system bus is not reachable (is the dbus service running?).",
    "Bluetooth: BlueZ is not running (start the bluetooth service).",
    "Bluetooth: access denied by BlueZ (add the user to the bluetooth group).",
    "Bluetooth: the kernel has no Bluetooth support.",
    "Bluetooth: no Bluetooth adapter is present.",
    "Bluetooth: the Bluetooth adapter is switched off (bluetoothctl power on).",
    "Bluetooth: the Bluetooth adapter is blocked by its radio switch or rfkill (rfkill unblock "
    "bluetooth).",
    "Bluetooth: the Bluetooth adapter is gone (unplugged?); plug it in again.",
};

constexpr std::string_view Text(BluezProblem problem) {
    return kBluezProblemTexts[static_cast<size_t>(problem)];
}

}  // namespace wcl::bluez
