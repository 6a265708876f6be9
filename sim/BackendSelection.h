#pragma once

#include <memory>
#include <string>

namespace sim {

class SimAir;

// Picks the process's Bluetooth backend once, at start:
//   TARVEK_BT_BACKEND=sim (default)  the emulated air with a demo street
//   TARVEK_BT_BACKEND=tcp            peers listed in TARVEK_TCP_LUMINAIRES
//                                    ("address|name|class|host:port;...")
//   TARVEK_BT_BACKEND=bluez          the machine's adapters through BlueZ
//                                    (in builds that have it)
// False, with the reason in `error`, on an unknown backend, a bad list, or
// BlueZ (or the system bus) not running.
bool InstallBackendFromEnvironment(std::string& error);

// A street of emulated luminaires and a phone, for the demo and manual tests.
std::shared_ptr<SimAir> MakeDemoAir();

}  // namespace sim
