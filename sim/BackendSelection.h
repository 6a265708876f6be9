#pragma once

#include <memory>
#include <string>

namespace sim {

class SimAir;

// Picks the process's Bluetooth backend once, at start:
//   TARVEK_BT_BACKEND=bluez (default)  the machine's adapters through BlueZ
//                                      (in builds that have it)
//   TARVEK_BT_BACKEND=sim              the emulated air with a demo street
//                                      (the programs' --demo)
//   TARVEK_BT_BACKEND=tcp              peers listed in TARVEK_TCP_LUMINAIRES
//                                      ("address|name|class|host:port;...")
// Real Bluetooth unless told otherwise: a build without BlueZ refuses to
// start rather than show an invented street. False, with the reason in
// `error`, on an unknown backend, a bad list, or BlueZ (or the system bus)
// not running.
bool InstallBackendFromEnvironment(std::string& error);
// The same with the backend named ("sim", "tcp", "bluez"); empty: as above.
bool InstallBackend(const std::string& name, std::string& error);

// The backend a front end's options name: --demo means the emulated street,
// otherwise --backend's name (empty: the environment's). Empty, with the
// reason in `error`, when the two disagree.
std::string BackendFromOptions(bool demo, const std::string& backend, std::string& error);

// True while the installed backend is the demo street that
// InstallBackendFromEnvironment made; the front ends say so on screen.
bool OnDemoStreet();

// A street of emulated luminaires and a phone, for the demo and manual tests.
std::shared_ptr<SimAir> MakeDemoAir();

}  // namespace sim
