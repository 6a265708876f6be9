#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/BackendSelection.h"
#include "sim/SimAir.h"
#include "wcl/TcpBackend.h"

namespace {

// Sets or clears an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_.empty() ? unsetenv(name_) : setenv(name_, old_.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
};

}  // namespace

TEST(BackendSelection, PicksBackendFromEnvironment) {
    struct Case {
        const char* name;
        const char* backend;
        const char* peers;
        bool ok;
        bool sim;
    };
    const std::vector<Case> cases = {
        {"default is the emulated air", nullptr, nullptr, true, true},
        {"sim", "sim", nullptr, true, true},
        {"tcp with peers", "tcp", "AA:01|Lamp|0x0800E8|127.0.0.1:7001", true, false},
        {"tcp with a bad list", "tcp", "AA:01|Lamp", false, false},
        {"unknown backend", "serial", nullptr, false, false},
    };
    for (const auto& c : cases) {
        wcl::Backends::Install(nullptr);
        ScopedEnv backend("TARVEK_BT_BACKEND", c.backend);
        ScopedEnv peers("TARVEK_TCP_LUMINAIRES", c.peers);
        std::string error;
        EXPECT_EQ(sim::InstallBackendFromEnvironment(error), c.ok) << c.name;
        EXPECT_EQ(error.empty(), c.ok) << c.name;
        const auto installed = wcl::Backends::Current();
        EXPECT_EQ(installed != nullptr, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(std::dynamic_pointer_cast<sim::SimAir>(installed) != nullptr, c.sim)
                << c.name;
            EXPECT_EQ(std::dynamic_pointer_cast<wcl::TcpBackend>(installed) != nullptr, !c.sim)
                << c.name;
        }
    }
    wcl::Backends::Install(nullptr);
}
