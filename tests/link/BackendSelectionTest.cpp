/*
 * Tests that pick the Bluetooth backend from environment variables and from command options.
 * InstallBackendFromEnvironment reads TARVEK_BT_BACKEND and TARVEK_TCP_LUMINAIRES and installs a
 * backend into wcl::Backends. OnDemoStreet tells whether the installed backend is the emulated
 * street chosen that way. Every case begins with no backend installed, and each test that installs
 * one ends by installing nullptr, so later tests start from nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/BackendSelection.h"
#include "sim/SimAir.h"
#include "tests/support/ScopedEnv.h"
#include "wcl/TcpBackend.h"

using test_support::ScopedEnv;

// Real Bluetooth unless told otherwise: without TARVEK_BT_BACKEND the
// process never ends up on the demo street, even where BlueZ can't be had
// (here: no system bus; in a build without BlueZ: no support).
TEST(BackendSelection, PicksBackendFromEnvironment) {
    struct Case {
        const char* name;
        const char* backend;
        const char* peers;
        bool ok;
        bool demo;
    };
    const std::vector<Case> cases = {
        {"unset is BlueZ, never the demo", nullptr, nullptr, false, false},
        {"empty is BlueZ too", "", nullptr, false, false},
        {"sim is the demo street", "sim", nullptr, true, true},
        {"tcp with peers", "tcp", "AA:01|Lamp|0x0800E8|127.0.0.1:7001", true, false},
        {"tcp with a bad list", "tcp", "AA:01|Lamp", false, false},
        {"unknown backend", "serial", nullptr, false, false},
    };
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tarvek/bus");
    for (const auto& c : cases) {
        // Cleared before each case, so a failed install leaves Current() null instead of the
        // previous case's backend; the rows expecting ok == false rely on this.
        wcl::Backends::Install(nullptr);
        ScopedEnv backend("TARVEK_BT_BACKEND", c.backend);
        ScopedEnv peers("TARVEK_TCP_LUMINAIRES", c.peers);
        std::string error;
        EXPECT_EQ(sim::InstallBackendFromEnvironment(error), c.ok) << c.name;
        // Success and an empty error go together, so every failing case must say why it failed.
        EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
        const auto installed = wcl::Backends::Current();
        EXPECT_EQ(installed != nullptr, c.ok) << c.name;
        // Only the sim row expects a SimAir; the tcp row succeeds with a backend that is not one.
        EXPECT_EQ(std::dynamic_pointer_cast<sim::SimAir>(installed) != nullptr, c.demo) << c.name;
        EXPECT_EQ(sim::OnDemoStreet(), c.demo) << c.name;
    }
    wcl::Backends::Install(nullptr);
}

// Being on the demo street depends on which SimAir is installed, not on its type: a test's own
// SimAir replacing the environment's one turns OnDemoStreet false, and so does installing nothing.
TEST(BackendSelection, TestsOwnAirIsNoDemoStreet) {
    ScopedEnv backend("TARVEK_BT_BACKEND", "sim");
    std::string error;
    ASSERT_TRUE(sim::InstallBackendFromEnvironment(error)) << error;
    ASSERT_TRUE(sim::OnDemoStreet());
    auto air = std::make_shared<sim::SimAir>();
    wcl::Backends::Install(air);
    EXPECT_FALSE(sim::OnDemoStreet());
    wcl::Backends::Install(nullptr);
    EXPECT_FALSE(sim::OnDemoStreet());
}

// Without demo, BackendFromOptions returns the name as given, and empty stays empty. With demo, an
// empty name or "sim" gives "sim", and any other name is refused with an error mentioning --demo
// and an empty result.
TEST(BackendSelection, DemoOptionMeansTheEmulatedStreet) {
    struct Case {
        bool demo;
        const char* backend;
        const char* chosen;  // nullptr: refused
    };
    for (const Case c :
         {Case{false, "", ""}, Case{false, "tcp", "tcp"}, Case{true, "", "sim"},
          Case{true, "sim", "sim"}, Case{true, "bluez", nullptr}, Case{true, "tcp", nullptr}}) {
        std::string error;
        const std::string chosen = sim::BackendFromOptions(c.demo, c.backend, error);
        if (c.chosen == nullptr) {
            EXPECT_NE(error.find("--demo"), std::string::npos) << c.backend;
            EXPECT_EQ(chosen, "");
        } else {
            EXPECT_EQ(error, "") << c.backend;
            EXPECT_EQ(chosen, c.chosen) << c.demo << c.backend;
        }
    }
}
