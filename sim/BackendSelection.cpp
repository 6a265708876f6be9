#include "sim/BackendSelection.h"

#include <cstdlib>

#include "sim/FullFirmware.h"
#include "sim/SimAir.h"
#include "wcl/TcpBackend.h"
#ifdef TARVEK_HAVE_BLUEZ
#include "wcl/bluez/BluezBackend.h"
#endif

namespace sim {

namespace {

// The demo street last installed; compared with the process's backend, so a
// test's own air is never taken for it.
std::weak_ptr<SimAir> gDemoStreet;

// Some years of night-time work, so that the status dialogs have something
// to show: mostly dark by day, dimmed late at night, full in the evening.
void SeedCounters(LuminaireFirmware& application, int n, bool sensors) {
    static constexpr uint32_t kHoursPerBand[12] = {12400, 0,   310, 1650, 2900, 3400,
                                                   760,   240, 180, 150,  420,  2280};
    const uint32_t scale = 80 + 10 * static_cast<uint32_t>(n);  // percent, per lamp
    uint32_t lit = 0;
    for (size_t band = 0; band < 12; ++band) {
        const uint32_t hours = kHoursPerBand[band] * scale / 100;
        application.SetWorkTime(band, hours * 3600);
        lit += band == 0 ? 0 : hours;
    }
    if (sensors) {
        application.SetModeTimes(lit * 3600, lit * 3600, 0);
    } else {
        application.SetModeTimes(0, 0, lit * 3600);
    }
    application.SetEnergyCounter(0, lit * 38);  // about 38 W while lit
}

}  // namespace

std::shared_ptr<SimAir> MakeDemoAir() {
    // A street that shows the program's range: most luminaires logged in on
    // current firmware, and one of each case an engineer meets.
    struct Lamp {
        const char* name;
        uint8_t minor;     // Z4EV version minor: 7 current, 5 old (level 2)
        uint8_t login;     // 0 not logged in
        uint8_t workMode;  // 0 FIX, 6 DLS+PIR ...
        uint8_t drivers;
        int connectDelayMs;
        bool inBootloader;  // an earlier upgrade broke off
    };
    static constexpr Lamp kStreet[] = {
        {"Main St 1", 7, 1, 0, 2, 150, false},
        {"Main St 2", 7, 0, 0, 2, 200, false},      // not logged in
        {"Main St 3", 7, 1, 0, 2, 250, true},       // in its bootloader
        {"Park Lane 1", 5, 1, 0, 2, 300, false},    // old firmware
        {"Park Lane 2", 7, 1, 6, 2, 350, false},    // DLS+PIR
        {"Park Lane 3", 7, 2, 0, 3, 400, false},    // three DALI drivers
        {"Station Rd 1", 7, 1, 0, 2, 4000, false},  // slow to connect
    };
    auto air = std::make_shared<SimAir>();
    air->AddRadio(0);
    air->SetDiscoveryMs(1500);  // long enough to see the scan window at work
    int n = 0;
    for (const Lamp& lamp : kStreet) {
        auto& lum = air->AddLuminaire("00:1A:7D:DA:71:" + std::to_string(10 + n), lamp.name);
        lum.SetConnectDelayMs(lamp.connectDelayMs);
        // Major 2: the full light-sensor range, so every library configuration,
        // the factory one included, can be sent to the street.
        lum.SetIdentity({"Z4EV", 2, lamp.minor, 2, false});
        FullFirmware firmware = InstallFullFirmware(lum, lamp.drivers);
        firmware.application->SetNameText(lamp.name, 0);
        firmware.application->SetPassword("1234");
        if (lamp.workMode != 0) {
            auto params = firmware.config->Params();
            params.workMode = lamp.workMode;
            firmware.config->SetParams(params);
            firmware.application->SetSensorsEnabled(true, true);
            firmware.application->SetWorkMode(lamp.workMode);
        }
        SeedCounters(*firmware.application, n, lamp.workMode == 6);
        if (lamp.inBootloader) {
            EmulatedBootloader::Settings settings;
            settings.startsInBootloader = true;
            firmware.bootloader = EmulatedBootloader::Install(lum, settings);
        }
        lum.SetLoginLevel(lamp.login);
        ++n;
    }
    air->AddDevice("5C:F3:70:11:22:33", "Phone", 0x5A020C);
    return air;
}

bool InstallBackendFromEnvironment(std::string& error) {
    return InstallBackend("", error);
}

bool InstallBackend(const std::string& chosen, std::string& error) {
    const char* kind = std::getenv("TARVEK_BT_BACKEND");
    const std::string name = !chosen.empty() ? chosen : kind && *kind ? kind : "bluez";
    gDemoStreet.reset();
    if (name == "sim") {
        auto air = MakeDemoAir();
        gDemoStreet = air;
        wcl::Backends::Install(std::move(air));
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
        error =
            "this build has no BlueZ support (it was built without libsystemd-dev and "
            "libbluetooth-dev), so it cannot reach real luminaires; --demo runs the "
            "emulated street";
        return false;
#endif
    }
    error = "unknown Bluetooth backend \"" + name + "\" (sim, tcp or bluez)";
    return false;
}

std::string BackendFromOptions(bool demo, const std::string& backend, std::string& error) {
    if (!demo) {
        return backend;
    }
    if (!backend.empty() && backend != "sim") {
        error = "--demo runs the emulated street; it cannot be combined with --backend " + backend;
        return {};
    }
    return "sim";
}

bool OnDemoStreet() {
    const auto demo = gDemoStreet.lock();
    return demo && demo.get() == wcl::Backends::Current().get();
}

}  // namespace sim
