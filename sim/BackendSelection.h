#pragma once

#include <memory>
#include <string>

namespace sim {

class SimAir;

// Picks the process's Bluetooth backend once, at start:
//   TARVEK_BT_BACKEND=sim (default)  the emulated air with a demo street
//   TARVEK_BT_BACKEND=tcp            peers listed in TARVEK_TCP_LUMINAIRES
//                                    ("address|name|class|host:port;...")
// False, with the reason in `error`, on an unknown backend or a bad list.
bool InstallBackendFromEnvironment(std::string& error);

// A street of emulated luminaires and a phone, for the demo and manual tests.
std::shared_ptr<SimAir> MakeDemoAir();

}  // namespace sim
