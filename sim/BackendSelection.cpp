#include "sim/BackendSelection.h"

#include <cstdlib>

#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "wcl/TcpBackend.h"
#ifdef TARVEK_HAVE_BLUEZ
#include "wcl/bluez/BluezBackend.h"
#endif

namespace sim {

std::shared_ptr<SimAir> MakeDemoAir() {
    auto air = std::make_shared<SimAir>();
    air->AddRadio(0);
    const char* names[] = {"Main St 1", "Main St 2", "Main St 3", "Park Lane 1", "Park Lane 2"};
    int n = 0;
    for (const char* name : names) {
        auto& lum = air->AddLuminaire("00:1A:7D:DA:71:" + std::to_string(10 + n), name);
        lum.SetConnectDelayMs(150 + 50 * n);
        InstallFullFirmware(lum);
        ++n;
    }
    air->AddDevice("5C:F3:70:11:22:33", "Phone", 0x5A020C);
    return air;
}

bool InstallBackendFromEnvironment(std::string& error) {
    const char* kind = std::getenv("TARVEK_BT_BACKEND");
    const std::string name = kind ? kind : "sim";
    if (name == "sim") {
        wcl::Backends::Install(MakeDemoAir());
        return true;
    }
    if (name == "tcp") {
        const char* list = std::getenv("TARVEK_TCP_LUMINAIRES");
        const auto peers = wcl::TcpBackend::ParsePeers(list ? list : "");
        if (!peers) {
            error = "TARVEK_TCP_LUMINAIRES is not a list of address|name|class|host:port";
            return false;
        }
        wcl::Backends::Install(std::make_shared<wcl::TcpBackend>(*peers));
        return true;
    }
    if (name == "bluez") {
#ifdef TARVEK_HAVE_BLUEZ
        // The system bus; DBUS_SYSTEM_BUS_ADDRESS moves it, as for any D-Bus client.
        auto backend = wcl::bluez::BluezBackend::Open("", error);
        if (!backend) {
            return false;
        }
        wcl::Backends::Install(std::move(backend));
        return true;
#else
        error = "TARVEK_BT_BACKEND=bluez: this build has no BlueZ support";
        return false;
#endif
    }
    error = "unknown TARVEK_BT_BACKEND \"" + name + "\" (sim, tcp or bluez)";
    return false;
}

}  // namespace sim
