#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <optional>

#include "link/CScanThread.h"
#include "platform/MessageQueue.h"
#include "sim/BackendSelection.h"
#include "tests/wcl/bluez/LinkRecorder.h"
#include "tests/wcl/bluez/MockBluez.h"
#include "tests/wcl/bluez/PairSocket.h"
#include "wcl/CwclAuthenticator.h"
#include "wcl/CwclBluetoothDiscovery.h"
#include "wcl/WclResult.h"
#include "wcl/bluez/BluezAgent.h"
#include "wcl/bluez/BluezBackend.h"

using bluez_test::MockBluez;
using bluez_test::PairSocket;
using wcl::bluez::BluezBackend;
using wcl::bluez::BluezProblem;
using wcl::bluez::Text;

namespace {

constexpr const char* kLuminaire1 = "00:1A:7D:DA:71:10";
constexpr const char* kLuminaire2 = "00:1A:7D:DA:71:11";
constexpr const char* kPhone = "5C:F3:70:11:22:33";
constexpr const char* kLuminaire1Path = "/org/bluez/hci0/dev_00_1A_7D_DA_71_10";
// The mock's hci0 has this address.
constexpr const char* kHci0Address = "00:01:02:03:04:05";

// Sets or clears an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The calling thread's message queue for the library objects' events,
// pumped until a condition holds (at most 20 s, so a fault fails instead of
// hanging).
class PumpedThread {
public:
    PumpedThread() { platform::MessageQueue::SetCurrent(&queue_); }
    ~PumpedThread() {
        queue_.PumpAll();
        platform::MessageQueue::SetCurrent(nullptr);
    }
    template <class Done>
    bool PumpUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            queue_.WaitMessage(50);
            queue_.PumpAll();
        }
        return true;
    }

private:
    platform::MessageQueue queue_;
};

class RecordingDiscovery final : public wcl::DiscoverySink {
public:
    void OnDiscoveryComplete(int, std::vector<std::string> addresses) override {
        std::lock_guard lock(mutex_);
        addresses_ = std::move(addresses);
        cv_.notify_all();
    }
    std::optional<std::vector<std::string>> Wait() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return addresses_.has_value(); });
        return addresses_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::optional<std::vector<std::string>> addresses_;
};

// A pairing sink that drops every request unanswered.
class DroppingPairing final : public wcl::PairingSink {
public:
    void OnPinRequest(const std::string&, std::function<void(std::string)>) override {}
    void OnAuthenticationRequest(const std::string&, uint32_t,
                                 std::function<void(bool, uint32_t)>) override {}
};

class BluezBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!mock.Skipped().empty()) {
            GTEST_SKIP() << mock.Skipped();
        }
        ASSERT_NE(mock.Bus(), nullptr) << "the private bus or the mock BlueZ did not start";
    }
    void TearDown() override { wcl::Backends::Install(nullptr); }

    // hci0 on, hci1 off.
    void AddAdapters() {
        ASSERT_TRUE(mock.AddAdapter("hci0", "Laptop"));
        ASSERT_TRUE(mock.AddAdapter("hci1", "Dongle"));
        ASSERT_TRUE(mock.SetPowered("hci1", false));
    }
    std::shared_ptr<BluezBackend> OpenBackend() {
        std::string error;
        auto backend = BluezBackend::Open(mock.Address(), error, socket);
        EXPECT_TRUE(backend) << error;
        return backend;
    }

    MockBluez mock{MockBluez::WithBluez};
    std::shared_ptr<PairSocket> socket = std::make_shared<PairSocket>();
};

bool Usable(const wcl::RadioInfo& radio) {
    return radio.api >= 0 && radio.api <= 3;  // the program's rule for a radio
}

TEST_F(BluezBackendTest, TwoAdaptersOneOffOnlyThePoweredOneIsUsable) {
    AddAdapters();
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    std::vector<wcl::RadioInfo> radios;
    ASSERT_EQ(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(radios[0].id, 0);
    EXPECT_TRUE(Usable(radios[0]));
    EXPECT_EQ(radios[1].id, 1);
    EXPECT_FALSE(Usable(radios[1]));
    EXPECT_EQ(backend->Problem(), "");

    // Both off: still listed, none usable, and the reason is at hand.
    ASSERT_TRUE(mock.SetPowered("hci0", false));
    ASSERT_EQ(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_FALSE(Usable(radios[0]));
    EXPECT_EQ(backend->Problem(), Text(BluezProblem::AdapterOff));
    EXPECT_EQ(backend->StartDiscovery(0, 5, false, std::make_shared<RecordingDiscovery>()),
              wcl::WCL_E_RADIO_NOT_FOUND);
}

TEST_F(BluezBackendTest, NoAdapterSaysWhy) {
    struct Case {
        const char* name;
        int socketOpen;
        BluezProblem problem;
    };
    const Case cases[] = {
        {"kernel with Bluetooth, no adapter", 0, BluezProblem::NoAdapter},
        {"kernel without Bluetooth", -EAFNOSUPPORT, BluezProblem::NoKernelSupport},
    };
    for (const auto& c : cases) {
        socket = std::make_shared<PairSocket>();
        socket->openResult = c.socketOpen;
        auto backend = OpenBackend();
        ASSERT_TRUE(backend) << c.name;
        std::vector<wcl::RadioInfo> radios;
        ASSERT_EQ(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS) << c.name;
        EXPECT_TRUE(radios.empty()) << c.name;
        EXPECT_EQ(backend->Problem(), Text(c.problem)) << c.name;
    }
}

TEST_F(BluezBackendTest, DiscoveryFindsThreeDevicesOfWhichTwoAreLuminaires) {
    AddAdapters();
    ASSERT_TRUE(mock.AddDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8));  // known before
    ASSERT_TRUE(mock.AddDevice("hci1", "00:1A:7D:DA:71:99", "Other adapter", 0x0800E8));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    wcl::Backends::Install(backend);

    PumpedThread thread;
    wcl::CwclBluetoothDiscovery discovery;
    std::optional<std::vector<std::string>> found;
    discovery.OnDiscoveryComplete = [&](const wcl::CwclBluetoothRadio&,
                                        const wcl::CwclBluetoothDevices* devices) {
        found.emplace();
        for (int i = 0; devices && i < devices->GetCount(); ++i) {
            found->push_back(devices->GetItems(i).GetAddress());
        }
    };
    ASSERT_EQ(discovery.Discovery(wcl::CwclBluetoothRadio(0, 0), 3, false), wcl::WCL_E_SUCCESS);
    EXPECT_TRUE(mock.Discovering("hci0"));
    EXPECT_EQ(mock.FilterTransport("hci0"), "bredr");
    // Found while discovering: an uncategorised luminaire and a phone.
    ASSERT_TRUE(mock.AddDevice("hci0", kLuminaire2, "Main St 2", 0x001F00));
    ASSERT_TRUE(mock.AddDevice("hci0", kPhone, "Phone", 0x5A020C));
    ASSERT_TRUE(thread.PumpUntil([&] { return found.has_value(); }));

    EXPECT_THAT(*found, ::testing::ElementsAre(kLuminaire1, kLuminaire2, kPhone));
    int luminaires = 0;
    for (const auto& address : *found) {
        uint32_t cod = 0;
        ASSERT_EQ(backend->GetClassOfDevice(0, address, cod), wcl::WCL_E_SUCCESS) << address;
        luminaires += lnk::CScanThread::IsLuminaireClass(cod) ? 1 : 0;
    }
    EXPECT_EQ(luminaires, 2);
    std::string name;
    EXPECT_EQ(backend->GetName(0, kLuminaire2, name), wcl::WCL_E_SUCCESS);
    EXPECT_EQ(name, "Main St 2");
    uint32_t cod = 0;
    EXPECT_EQ(backend->GetClassOfDevice(0, "00:1A:7D:DA:71:77", cod), wcl::WCL_E_DEVICE_NOT_FOUND);
    EXPECT_EQ(backend->GetClassOfDevice(0, "../../x", cod), wcl::WCL_E_DEVICE_NOT_FOUND);
    EXPECT_FALSE(mock.Discovering("hci0"));

    EXPECT_EQ(backend->Unpair(0, kPhone), wcl::WCL_E_SUCCESS);
    EXPECT_EQ(backend->GetName(0, kPhone, name), wcl::WCL_E_DEVICE_NOT_FOUND);
}

TEST_F(BluezBackendTest, TerminateDuringDiscoveryCompletesAtOnce) {
    AddAdapters();
    ASSERT_TRUE(mock.AddDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    auto sink = std::make_shared<RecordingDiscovery>();
    ASSERT_EQ(backend->StartDiscovery(0, 60, false, sink), wcl::WCL_E_SUCCESS);
    EXPECT_EQ(backend->StartDiscovery(0, 60, false, sink), wcl::WCL_E_DISCOVERY_RUNNING);
    EXPECT_TRUE(mock.Discovering("hci0"));
    backend->TerminateDiscovery(0);
    const auto found = sink->Wait();  // far sooner than the 60 s
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, std::vector<std::string>{kLuminaire1});
    EXPECT_FALSE(mock.Discovering("hci0"));
}

TEST_F(BluezBackendTest, AgentAnswersPinRequestWithTheSettingsPin) {
    AddAdapters();
    ASSERT_TRUE(mock.AddDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    wcl::Backends::Install(backend);
    const std::string agent = backend->BusName();
    const std::string path = wcl::bluez::BluezAgent::kPath;
    EXPECT_THAT(mock.AskAgentForPin(agent, path, kLuminaire1Path), ::testing::StartsWith("error:"))
        << "an agent before the authenticator is open";

    PumpedThread thread;
    std::string asked;
    {
        wcl::CwclAuthenticator authenticator;
        ASSERT_EQ(authenticator.SetRadio(wcl::CwclBluetoothRadio(0, 0)), wcl::WCL_E_SUCCESS);
        authenticator.OnPINRequest = [&](const std::string& address, std::string& pin) {
            asked = address;
            pin = lnk::CScanThread::kPin;
        };
        ASSERT_EQ(authenticator.Open(), wcl::WCL_E_SUCCESS);
        auto pin = std::async(std::launch::async,
                              [&] { return mock.AskAgentForPin(agent, path, kLuminaire1Path); });
        ASSERT_TRUE(thread.PumpUntil(
            [&] { return pin.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(pin.get(), lnk::CScanThread::kPin);
        EXPECT_EQ(asked, kLuminaire1);

        // Another client on the bus is not BlueZ and gets no PIN.
        sd_bus_error error = SD_BUS_ERROR_NULL;
        EXPECT_LT(sd_bus_call_method(mock.Bus(), agent.c_str(), path.c_str(), "org.bluez.Agent1",
                                     "RequestPinCode", &error, nullptr, "o", kLuminaire1Path),
                  0);
        EXPECT_TRUE(sd_bus_error_has_name(&error, "org.bluez.Error.Rejected")) << error.name;
        sd_bus_error_free(&error);
        ASSERT_EQ(authenticator.Close(), wcl::WCL_E_SUCCESS);
    }
    EXPECT_THAT(mock.AskAgentForPin(agent, path, kLuminaire1Path), ::testing::StartsWith("error:"))
        << "the agent stays after the authenticator closed";

    // A request its handler drops is refused, not left waiting.
    ASSERT_EQ(backend->OpenAuthenticator(0, std::make_shared<DroppingPairing>()),
              wcl::WCL_E_SUCCESS);
    EXPECT_EQ(mock.AskAgentForPin(agent, path, kLuminaire1Path), "error: org.bluez.Error.Rejected");
    backend->CloseAuthenticator(0);
}

TEST_F(BluezBackendTest, ConnectGoesThroughTheRadiosAdapter) {
    AddAdapters();
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    std::vector<wcl::RadioInfo> radios;
    ASSERT_EQ(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS);

    wcl::ConnectParams params;
    params.address = "not an address";
    auto sink = std::make_shared<bluez_test::LinkRecorder>();
    std::unique_ptr<wcl::Connection> connection;
    EXPECT_EQ(backend->Connect(params, sink, connection), wcl::WCL_E_INVALID_ARGUMENT);
    EXPECT_FALSE(connection);

    params.address = kLuminaire1;
    params.radioId = 0;
    params.encryption = params.authentication = true;
    ASSERT_EQ(backend->Connect(params, sink, connection), wcl::WCL_E_SUCCESS);
    ASSERT_TRUE(sink->WaitFor([](auto& s) { return s.results() == 1; }));
    EXPECT_EQ(sink->Results(), std::vector<int>{wcl::WCL_E_SUCCESS});
    EXPECT_EQ(socket->LocalAddress(), kHci0Address);
    connection.reset();
    EXPECT_EQ(sink->Disconnects(), 1);
}

TEST_F(BluezBackendTest, SelectedFromTheEnvironment) {
    ScopedEnv backendName("TARVEK_BT_BACKEND", "bluez");
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", mock.Address().c_str());
    std::string error;
    ASSERT_TRUE(sim::InstallBackendFromEnvironment(error)) << error;
    EXPECT_TRUE(std::dynamic_pointer_cast<BluezBackend>(wcl::Backends::Current()));
}

TEST(BluezAbsent, NoSystemBusIsAClearError) {
    ScopedEnv backendName("TARVEK_BT_BACKEND", "bluez");
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tarvek/bus");
    std::string error;
    EXPECT_FALSE(sim::InstallBackendFromEnvironment(error));
    EXPECT_EQ(error, Text(BluezProblem::NoSystemBus));
    EXPECT_FALSE(wcl::Backends::Current());
}

TEST(BluezAbsent, BusWithoutBluezIsAClearError) {
    MockBluez bus(MockBluez::BusOnly);
    if (!bus.Skipped().empty()) {
        GTEST_SKIP() << bus.Skipped();
    }
    ASSERT_NE(bus.Bus(), nullptr) << "the private bus did not start";
    std::string error;
    EXPECT_FALSE(BluezBackend::Open(bus.Address(), error));
    EXPECT_EQ(error, Text(BluezProblem::BluezNotRunning));
}

}  // namespace
