/*
 * Runs BluezBackend against a mock BlueZ on a private D-Bus, with the kernel socket replaced by a
 * scriptable PairSocket, and checks adapter listing and the reasons given when none is usable,
 * discovery results, device names, the pairing agent's answers and lifetime, re-pairing after a
 * lost bond, and the registry's scan path. The sinks here record or hold what the backend hands
 * them from its own threads, so tests wait on them with mutexes, condition variables or polling,
 * each bounded in time so a fault fails rather than hangs. Gate lets a test keep a connect in
 * progress while it talks to the agent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "app/ScriptedMessageBoxes.h"
#include "app/ScriptedProgress.h"
#include "link/AnswerSink.h"
#include "link/CScanThread.h"
#include "link/LuminaireRegistry.h"
#include "platform/MessageQueue.h"
#include "sim/BackendSelection.h"
#include "tests/app/TempWorkDir.h"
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
// Each path is the hci0 adapter path plus dev_ and the address with colons turned into
// underscores; tests pass the address form to the backend and the path form to agent calls.
constexpr const char* kLuminaire1Path = "/org/bluez/hci0/dev_00_1A_7D_DA_71_10";
constexpr const char* kLuminaire2Path = "/org/bluez/hci0/dev_00_1A_7D_DA_71_11";
constexpr const char* kPhonePath = "/org/bluez/hci0/dev_5C_F3_70_11_22_33";
// The mock's hci0 has this address.
constexpr const char* kHci0Address = "00:01:02:03:04:05";

// Sets or clears an environment variable for one test.
class ScopedEnv {
public:
    // Remembers any previous value so the destructor restores it, or unsets the variable if there
    // was none; a null value unsets it for the test.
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
    // Makes queue_ this thread's current queue, so events meant for this thread are posted to it.
    PumpedThread() { platform::MessageQueue::SetCurrent(&queue_); }
    ~PumpedThread() {
        // Drains what is still queued before the queue stops being current.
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
            // Waits briefly for a message, then runs what arrived, so done is rechecked and the
            // deadline can end the loop even when nothing is posted.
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
    // Stores the final address list and wakes Wait; the result code is ignored.
    void OnDiscoveryComplete(int, std::vector<std::string> addresses) override {
        std::lock_guard lock(mutex_);
        addresses_ = std::move(addresses);
        cv_.notify_all();
    }
    std::optional<std::vector<std::string>> Wait() {
        std::unique_lock lock(mutex_);
        // Returns empty if the backend doesn't complete within 20 s, which the callers'
        // ASSERT_TRUE turns into a failure.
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

// A pairing sink that answers as the scan thread does: the PIN, and a
// passkey of its own.
class AnsweringPairing final : public wcl::PairingSink {
public:
    // Replies at once, on the calling thread, with the scan thread's PIN.
    void OnPinRequest(const std::string&, std::function<void(std::string)> reply) override {
        reply(lnk::CScanThread::kPin);
    }
    void OnAuthenticationRequest(const std::string&, uint32_t,
                                 std::function<void(bool, uint32_t)> reply) override {
        reply(true, 4711);
    }
};

// A pairing sink that keeps every request unanswered.
class HoldingPairing final : public wcl::PairingSink {
public:
    // Keeps the reply callback so the request stays open; Asked reports that a PIN request
    // arrived.
    void OnPinRequest(const std::string&, std::function<void(std::string)> reply) override {
        std::lock_guard lock(mutex_);
        pins_.push_back(std::move(reply));
    }
    void OnAuthenticationRequest(const std::string&, uint32_t,
                                 std::function<void(bool, uint32_t)>) override {}
    bool Asked() {
        std::lock_guard lock(mutex_);
        return !pins_.empty();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void(std::string)>> pins_;
};

// Holds the stand-in socket's connects until opened.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    // Lets a later connect be held again after an Open.
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // Blocks until Open, or for 20 s at most, after which it returns as if opened.
    void Wait() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// This bus connection's unique name, or an empty string if the bus can't tell it.
std::string UniqueName(sd_bus* bus) {
    const char* name = nullptr;
    return sd_bus_get_unique_name(bus, &name) >= 0 ? name : "";
}

// Polls `done` for up to 10 s.
template <class Done>
bool WaitUntil(Done done) {
    // Sleeps 10 ms between checks of done.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct Link {
    std::shared_ptr<bluez_test::LinkRecorder> sink;
    std::unique_ptr<wcl::Connection> connection;
};

class BluezBackendTest : public ::testing::Test {
protected:
    // Skips with the mock's reason when it can't run here; otherwise requires the private bus to
    // be up.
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
        ASSERT_TRUE(mock.SetPowerState("hci1", "off"));
    }
    std::shared_ptr<BluezBackend> OpenBackend() {
        std::string error;
        // Opens on the mock's bus address with the test's PairSocket, so tests can script connects
        // through socket.
        auto backend = BluezBackend::Open(mock.Address(), error, socket);
        EXPECT_TRUE(backend) << error;
        return backend;
    }

    // Connects wait in the stand-in socket until the gate opens.
    std::shared_ptr<Gate> HoldConnects() {
        auto gate = std::make_shared<Gate>();
        // Each socket connect blocks in Gate::Wait before returning 0, keeping the connect in
        // progress while the test talks to the agent.
        socket->connect = [gate] {
            gate->Wait();
            return 0;
        };
        return gate;
    }
    // A secure connect to `address` through hci0, as a luminaire's.
    Link StartConnect(BluezBackend& backend, const char* address) {
        Link link{std::make_shared<bluez_test::LinkRecorder>(), nullptr};
        wcl::ConnectParams params;
        params.address = address;
        params.radioId = 0;
        // Both flags on, as for a luminaire; Connect returns before the connect finishes, and its
        // result arrives later on link.sink.
        params.encryption = params.authentication = true;
        EXPECT_EQ(backend.Connect(params, link.sink, link.connection), wcl::WCL_E_SUCCESS);
        return link;
    }

    MockBluez mock{MockBluez::WithBluez};
    // A fresh PairSocket per test; NoAdapterSaysWhy replaces it per case before OpenBackend.
    std::shared_ptr<PairSocket> socket = std::make_shared<PairSocket>();
};

bool Usable(const wcl::RadioInfo& radio) {
    // API levels 0 through 3 count as usable; an adapter switched off or blocked must report a
    // value outside that range.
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
    // Problem stays empty while one adapter is usable.
    EXPECT_EQ(backend->Problem(), "");

    // Both off: still listed, none usable, and the reason is at hand.
    ASSERT_TRUE(mock.SetPowerState("hci0", "off"));
    ASSERT_EQ(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_FALSE(Usable(radios[0]));
    EXPECT_EQ(backend->Problem(), Text(BluezProblem::AdapterOff));
    // With no powered adapter, discovery on radio 0 fails with radio-not-found instead of
    // starting.
    EXPECT_EQ(backend->StartDiscovery(0, 5, false, std::make_shared<RecordingDiscovery>()),
              wcl::WCL_E_RADIO_NOT_FOUND);

    // Blocked (rfkill) is told from switched off.
    ASSERT_TRUE(mock.SetPowerState("hci0", "off-blocked"));
    ASSERT_EQ(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS);
    EXPECT_EQ(backend->Problem(), Text(BluezProblem::AdapterBlocked));
}

// Neither case has an adapter; only the socket's open result differs, 0 for a kernel with
// Bluetooth and -EAFNOSUPPORT for one without, and Open succeeds in both.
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
        // A fresh socket per case, so the previous openResult doesn't carry over.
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

TEST_F(BluezBackendTest, DiscoveryReportsOnlyDevicesSeenDuringIt) {
    AddAdapters();
    // What BlueZ knows before the discovery, and what the discovery sees.
    struct Case {
        const char* name;
        const char* address;
        bool knownBefore;  // bonded earlier in this run, or in BlueZ's cache
        bool seen;
        uint32_t cod;
        bool found;
    };
    // Only seen decides found: a bonded device out of range is left out although BlueZ knows it,
    // and no class of device filters anything here.
    const Case cases[] = {
        {"bonded earlier, out of range now", kLuminaire1, true, false, 0x0800E8, false},
        {"bonded earlier, in range again", "00:1A:7D:DA:71:12", true, true, 0x0800E8, true},
        {"new, uncategorised", kLuminaire2, false, true, 0x001F00, true},
        {"new phone", kPhone, false, true, 0x5A020C, true},
    };
    for (const auto& c : cases) {
        if (c.knownBefore) {
            ASSERT_TRUE(mock.AddKnownDevice("hci0", c.address, c.name, c.cod, true)) << c.name;
        }
    }
    // A device known on hci1 and later seen there must not turn up in a discovery on radio 0.
    ASSERT_TRUE(mock.AddKnownDevice("hci1", "00:1A:7D:DA:71:99", "Other adapter", 0x0800E8, true));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    wcl::Backends::Install(backend);

    PumpedThread thread;
    wcl::CwclBluetoothDiscovery discovery;
    std::optional<std::vector<std::string>> found;
    // A null device list counts as an empty result; found being set at all is what PumpUntil waits
    // for.
    discovery.OnDiscoveryComplete = [&](const wcl::CwclBluetoothRadio&,
                                        const wcl::CwclBluetoothDevices* devices) {
        found.emplace();
        for (int i = 0; devices && i < devices->GetCount(); ++i) {
            found->push_back(devices->GetItems(i).GetAddress());
        }
    };
    // Radio 0 is hci0, and the discovery filter asks BlueZ for BR/EDR (classic) devices only.
    ASSERT_EQ(discovery.Discovery(wcl::CwclBluetoothRadio(0, 0), 2, false), wcl::WCL_E_SUCCESS);
    EXPECT_TRUE(mock.Discovering("hci0"));
    EXPECT_EQ(mock.FilterTransport("hci0"), "bredr");
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        if (c.seen) {
            ASSERT_TRUE(mock.SeeDevice("hci0", c.address, c.name, c.cod)) << c.name;
        }
        if (c.found) {
            expected.push_back(c.address);
        }
    }
    ASSERT_TRUE(mock.SeeDevice("hci1", "00:1A:7D:DA:71:99", "Other adapter", 0x0800E8));
    // Completion arrives as a queued event, so it runs only while this thread pumps.
    ASSERT_TRUE(thread.PumpUntil([&] { return found.has_value(); }));
    EXPECT_THAT(*found, ::testing::UnorderedElementsAreArray(expected));
    // Discovery is stopped on hci0 once the result is in.
    EXPECT_FALSE(mock.Discovering("hci0"));

    int luminaires = 0;
    for (const auto& address : *found) {
        uint32_t cod = 0;
        ASSERT_EQ(backend->GetClassOfDevice(0, address, cod), wcl::WCL_E_SUCCESS) << address;
        // Two of the three found devices count as luminaires by their class of device.
        luminaires += lnk::CScanThread::IsLuminaireClass(cod) ? 1 : 0;
    }
    EXPECT_EQ(luminaires, 2);
    uint32_t cod = 0;
    // A path-like string is treated as an unknown device, like an address never seen.
    EXPECT_EQ(backend->GetClassOfDevice(0, "00:1A:7D:DA:71:77", cod), wcl::WCL_E_DEVICE_NOT_FOUND);
    EXPECT_EQ(backend->GetClassOfDevice(0, "../../x", cod), wcl::WCL_E_DEVICE_NOT_FOUND);

    // The next discovery starts from nothing again: BlueZ cleared the RSSIs.
    found.reset();
    ASSERT_EQ(discovery.Discovery(wcl::CwclBluetoothRadio(0, 0), 1, false), wcl::WCL_E_SUCCESS);
    ASSERT_TRUE(mock.SeeDevice("hci0", kLuminaire2, "new, uncategorised", 0x001F00));
    ASSERT_TRUE(thread.PumpUntil([&] { return found.has_value(); }));
    // kLuminaire2 is reported only because it is seen again now; devices seen in the first
    // discovery and not seen now aren't carried over.
    EXPECT_EQ(*found, std::vector<std::string>{kLuminaire2});

    std::string name;
    // After Unpair, the phone is no longer known, so its name can't be looked up.
    EXPECT_EQ(backend->Unpair(0, kPhone), wcl::WCL_E_SUCCESS);
    EXPECT_EQ(backend->GetName(0, kPhone, name), wcl::WCL_E_DEVICE_NOT_FOUND);
}

TEST_F(BluezBackendTest, DiscoveryJoiningAnotherProgramsCountsWhatItSawLately) {
    // Another program discovers already, so BlueZ keeps the RSSIs and a
    // device seen again need not be announced again.
    AddAdapters();
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8, true));
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire2, "Main St 2", 0x0800E8, true));
    // This test client starts discovery on hci0 itself, as another program would, before the
    // backend opens.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ASSERT_GE(sd_bus_call_method(mock.Bus(), "org.bluez", "/org/bluez/hci0", "org.bluez.Adapter1",
                                 "StartDiscovery", &error, nullptr, ""),
              0);
    sd_bus_error_free(&error);
    // Only kLuminaire1 is seen, before the backend opens; kLuminaire2 is known but never seen, so
    // only the first may be reported.
    ASSERT_TRUE(mock.SeeDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    auto sink = std::make_shared<RecordingDiscovery>();
    ASSERT_EQ(backend->StartDiscovery(0, 60, false, sink), wcl::WCL_E_SUCCESS);
    // Ended at once rather than after 60 s, so the report can only come from devices already seen.
    backend->TerminateDiscovery(0);
    const auto found = sink->Wait();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, std::vector<std::string>{kLuminaire1});
}

TEST_F(BluezBackendTest, NameIsTheOneTheDeviceToldOrNone) {
    AddAdapters();
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "", 0x0800E8, true));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    // BlueZ's Alias holds the dashed address then; that is no name.
    std::string name = "Main St 1";
    EXPECT_EQ(backend->GetName(0, kLuminaire1, name), wcl::WCL_E_DEVICE_NOT_FOUND);
    // A failed lookup leaves name as it was.
    EXPECT_EQ(name, "Main St 1");

    // Seen without a name, the name resolved later in the same discovery.
    auto sink = std::make_shared<RecordingDiscovery>();
    ASSERT_EQ(backend->StartDiscovery(0, 60, false, sink), wcl::WCL_E_SUCCESS);
    ASSERT_TRUE(mock.SeeDevice("hci0", kLuminaire2, "", 0x0800E8));
    // No name while the device has been seen unnamed; GetName succeeds once the name is resolved
    // and the discovery has ended.
    EXPECT_EQ(backend->GetName(0, kLuminaire2, name), wcl::WCL_E_DEVICE_NOT_FOUND);
    ASSERT_TRUE(mock.ResolveName("hci0", kLuminaire2, "Main St 2"));
    backend->TerminateDiscovery(0);
    ASSERT_TRUE(sink->Wait());
    ASSERT_EQ(backend->GetName(0, kLuminaire2, name), wcl::WCL_E_SUCCESS);
    EXPECT_EQ(name, "Main St 2");
}

TEST_F(BluezBackendTest, AgentAnswersOnlyTheDeviceBeingConnected) {
    AddAdapters();
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8, false));
    // The desktop's agent is the default before the program starts.
    const std::string desktop = UniqueName(mock.Bus());
    ASSERT_GE(sd_bus_call_method(mock.Bus(), "org.bluez", "/org/bluez", "org.bluez.AgentManager1",
                                 "RegisterAgent", nullptr, nullptr, "os", "/desktop/agent",
                                 "KeyboardDisplay"),
              0);
    ASSERT_GE(sd_bus_call_method(mock.Bus(), "org.bluez", "/org/bluez", "org.bluez.AgentManager1",
                                 "RequestDefaultAgent", nullptr, nullptr, "o", "/desktop/agent"),
              0);
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    const std::string agent = backend->BusName();
    const std::string path = wcl::bluez::BluezAgent::kPath;
    ASSERT_EQ(backend->OpenAuthenticator(0, std::make_shared<AnsweringPairing>()),
              wcl::WCL_E_SUCCESS);
    // Opening the authenticator alone neither takes the default agent nor answers PINs; that
    // happens only while a connect is in progress.
    EXPECT_EQ(mock.DefaultAgent(), desktop) << "the default taken while nothing connects";
    EXPECT_THAT(mock.AskAgentForPin(agent, path, kLuminaire1Path), ::testing::StartsWith("error:"))
        << "a PIN given while nothing connects";

    // The connect is held in the socket, so the backend's agent stays default for the checks
    // below.
    auto held = HoldConnects();
    auto link = StartConnect(*backend, kLuminaire1);
    ASSERT_TRUE(WaitUntil([&] { return mock.DefaultAgent() == agent; }));
    struct Case {
        const char* method;
        const char* device;
        uint32_t arg;
        const char* answer;
    };
    // Only kLuminaire1, the device being connected, gets answers: PIN and passkey from
    // AnsweringPairing, and confirmation is accepted. The phone is rejected on each method,
    // service authorization is rejected even for kLuminaire1, and Cancel answers ok.
    const Case cases[] = {
        {"RequestPinCode", kLuminaire1Path, 0, "7319"},
        {"RequestPinCode", kPhonePath, 0, "error: org.bluez.Error.Rejected"},
        {"RequestPasskey", kLuminaire1Path, 0, "4711"},
        {"RequestPasskey", kPhonePath, 0, "error: org.bluez.Error.Rejected"},
        {"RequestConfirmation", kLuminaire1Path, 123456, "ok"},
        {"RequestConfirmation", kPhonePath, 123456, "error: org.bluez.Error.Rejected"},
        {"AuthorizeService", kLuminaire1Path, 0, "error: org.bluez.Error.Rejected"},
        {"Cancel", "/", 0, "ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mock.CallAgent(c.method, c.device, c.arg), c.answer)
            << c.method << " " << c.device;
    }
    // Another client on the bus is not BlueZ and gets no PIN.
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // Sent from this connection rather than from BlueZ, the same request is rejected even for
    // kLuminaire1.
    EXPECT_LT(sd_bus_call_method(mock.Bus(), agent.c_str(), path.c_str(), "org.bluez.Agent1",
                                 "RequestPinCode", &error, nullptr, "o", kLuminaire1Path),
              0);
    EXPECT_TRUE(sd_bus_error_has_name(&error, "org.bluez.Error.Rejected")) << error.name;
    sd_bus_error_free(&error);

    // The connect ends: the desktop's agent is the default again.
    held->Open();
    // After the held connect reports its result, the desktop's agent is default again and one
    // agent remains registered.
    ASSERT_TRUE(link.sink->WaitFor([](auto& s) { return s.results() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return mock.DefaultAgent() == desktop; }));
    EXPECT_EQ(mock.Agents(), 1);
    EXPECT_THAT(mock.AskAgentForPin(agent, path, kLuminaire1Path), ::testing::StartsWith("error:"));
    backend->CloseAuthenticator(0);
}

TEST_F(BluezBackendTest, AgentRefusesWhatItsHandlerDropsAndEndsWhatBluezCancels) {
    AddAdapters();
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8, false));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    const std::string agent = backend->BusName();
    auto held = HoldConnects();

    // A request its handler drops is refused, not left waiting.
    ASSERT_EQ(backend->OpenAuthenticator(0, std::make_shared<DroppingPairing>()),
              wcl::WCL_E_SUCCESS);
    auto link = StartConnect(*backend, kLuminaire1);
    ASSERT_TRUE(WaitUntil([&] { return mock.DefaultAgent() == agent; }));
    // DroppingPairing never replies, yet the agent answers Rejected instead of leaving BlueZ
    // waiting.
    EXPECT_EQ(mock.CallAgent("RequestPinCode", kLuminaire1Path), "error: org.bluez.Error.Rejected");

    // A request still open when BlueZ cancels it ends at once.
    auto holding = std::make_shared<HoldingPairing>();
    // A second OpenAuthenticator on radio 0 sends later requests to holding, which keeps them
    // open.
    ASSERT_EQ(backend->OpenAuthenticator(0, holding), wcl::WCL_E_SUCCESS);
    // CallAgentLater returns an id at once, so the reply can be polled with AgentResult while the
    // handler holds the request.
    const uint32_t call = mock.CallAgentLater("RequestPinCode", kLuminaire1Path);
    ASSERT_TRUE(WaitUntil([&] { return holding->Asked(); }));
    EXPECT_EQ(mock.AgentResult(call), "pending");
    // BlueZ's Cancel answers ok and ends the held request with Canceled, though the handler never
    // replied.
    EXPECT_EQ(mock.CallAgent("Cancel", "/"), "ok");
    EXPECT_TRUE(WaitUntil([&] { return mock.AgentResult(call) != "pending"; }));
    EXPECT_EQ(mock.AgentResult(call), "error: org.bluez.Error.Canceled");
    held->Open();
    ASSERT_TRUE(link.sink->WaitFor([](auto& s) { return s.results() == 1; }));
    backend->CloseAuthenticator(0);
}

TEST_F(BluezBackendTest, AgentComesBackAfterBluezRestarts) {
    AddAdapters();
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8, false));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    const std::string agent = backend->BusName();
    ASSERT_EQ(backend->OpenAuthenticator(0, std::make_shared<AnsweringPairing>()),
              wcl::WCL_E_SUCCESS);
    auto held = HoldConnects();
    auto first = StartConnect(*backend, kLuminaire1);
    ASSERT_TRUE(WaitUntil([&] { return mock.DefaultAgent() == agent; }));

    // bluetoothd stops (Release to its agents) and starts again, knowing no
    // agent, while a connect is under way.
    ASSERT_TRUE(mock.ReleaseAgents());
    // Release drops the agent's registration, and the backend reports it as not registered.
    EXPECT_FALSE(backend->AgentRegistered());
    // After the restart the mock knows no agent, and its adapter and device are added back; the
    // backend registers again and becomes default on its own while the first connect is still
    // held.
    ASSERT_TRUE(mock.Restart());
    ASSERT_TRUE(mock.AddAdapter("hci0", "Laptop"));
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8, false));
    EXPECT_TRUE(WaitUntil([&] { return mock.DefaultAgent() == agent; }));
    EXPECT_EQ(mock.CallAgent("RequestPinCode", kLuminaire1Path), "7319");
    held->Open();
    ASSERT_TRUE(first.sink->WaitFor([](auto& s) { return s.results() == 1; }));

    // The next scan's new luminaire pairs with our PIN.
    held->Close();
    ASSERT_TRUE(mock.SeeDevice("hci0", kLuminaire2, "Main St 2", 0x0800E8));
    auto next = StartConnect(*backend, kLuminaire2);
    ASSERT_TRUE(WaitUntil([&] { return mock.DefaultAgent() == agent; }));
    const std::string pin = mock.CallAgent("RequestPinCode", kLuminaire2Path);
    EXPECT_EQ(pin, "7319");
    // Prints the PIN to the test output; the EXPECT_EQ above is what checks it.
    std::printf(
        "[ figure ] after a restart of bluetoothd a new luminaire is asked for its PIN: %s\n",
        pin.c_str());
    held->Open();
    ASSERT_TRUE(next.sink->WaitFor([](auto& s) { return s.results() == 1; }));
    // With no connect in progress the backend's agent unregisters, and no desktop agent came back
    // after the restart, so none remain.
    EXPECT_TRUE(WaitUntil([&] { return mock.Agents() == 0; }));
    backend->CloseAuthenticator(0);
}

TEST_F(BluezBackendTest, BondTheLuminaireLostIsRemovedAndPairedAnew) {
    AddAdapters();
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8, true));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    ASSERT_EQ(backend->OpenAuthenticator(0, std::make_shared<AnsweringPairing>()),
              wcl::WCL_E_SUCCESS);
    // The kernel's answer when the luminaire refuses the old key, then a
    // connect that pairs anew.
    socket->connect = [] { return -EINPROGRESS; };
    auto attempt = std::make_shared<std::atomic<int>>(0);
    socket->pendingError = [attempt] { return attempt->fetch_add(1) == 0 ? ECONNREFUSED : 0; };
    auto link = StartConnect(*backend, kLuminaire1);
    ASSERT_TRUE(link.sink->WaitFor([](auto& s) { return s.results() == 1; }));
    EXPECT_EQ(link.sink->Results(), std::vector<int>{wcl::WCL_E_SUCCESS});
    // Exactly two socket connects: the refused one, and the one after the old bond was removed and
    // paired anew.
    EXPECT_EQ(socket->connects.load(), 2);
    EXPECT_FALSE(mock.HasDevice("hci0", kLuminaire1)) << "the stale bond is still there";
    backend->CloseAuthenticator(0);
}

TEST_F(BluezBackendTest, ConnectGoesThroughTheRadiosAdapter) {
    AddAdapters();
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    std::vector<wcl::RadioInfo> radios;
    ASSERT_EQ(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS);

    wcl::ConnectParams params;
    // An address that doesn't parse is refused at once, and no connection object is made.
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
    // The socket was bound to hci0's address, the adapter of radio 0.
    EXPECT_EQ(socket->LocalAddress(), kHci0Address);
    // Destroying the connection object disconnects and reports one disconnect on the sink.
    connection.reset();
    EXPECT_EQ(sink->Disconnects(), 1);
}

// The program's registry and scan thread on the BlueZ backend, with a
// scan of two seconds.
class BluezScanTest : public BluezBackendTest {
protected:
    void SetUp() override {
        BluezBackendTest::SetUp();
        // Checked because the base's GTEST_SKIP returns only from the base SetUp, not from this
        // one.
        if (IsSkipped()) {
            return;
        }
        // Two-second scan and connect timeouts in the working folder's ini keep each scan short.
        workDir.WriteIni("[Options]\r\nScan timeout [sec.]=2\r\nConnect timeout [sec.]=2\r\n");
    }
    void TearDown() override {
        // The registry goes first, while the backend is still installed.
        registry.reset();
        BluezBackendTest::TearDown();
    }
    lnk::LuminaireRegistry& StartRegistry() {
        registry = std::make_unique<lnk::LuminaireRegistry>(boxes);
        EXPECT_TRUE(registry->StartScanThread(&answers));
        return *registry;
    }

    app::test::TempWorkDir workDir;
    app::ScriptedMessageBoxes boxes;
    lnk::QueuedAnswerSink answers;
    std::unique_ptr<lnk::LuminaireRegistry> registry;
};

TEST_F(BluezScanTest, AdapterLostAfterTheFirstScanIsReportedAfterEachScan) {
    ASSERT_TRUE(mock.AddAdapter("hci0", "Laptop"));
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    wcl::Backends::Install(backend);
    auto& reg = StartRegistry();
    // Each scan with an unusable adapter shows one box: this text, a newline, then the adapter's
    // reason.
    const std::string notFound =
        "Error - bluetooth adapter not found.\nPlease check hardware configuration and try again.";
    struct Case {
        const char* name;
        std::function<bool()> change;
        const char* problem;  // null: the scan runs normally
    };
    // The cases run in order on one registry, each changing the adapter from the state the
    // previous one left; Scan returns true throughout, and RadioFound is true only where no reason
    // is given.
    const std::vector<Case> cases = {
        {"first scan", [] { return true; }, nullptr},
        {"switched off", [&] { return mock.SetPowerState("hci0", "off"); },
         "Bluetooth: the Bluetooth adapter is switched off (bluetoothctl power on)."},
        {"blocked", [&] { return mock.SetPowerState("hci0", "off-blocked"); },
         "Bluetooth: the Bluetooth adapter is blocked by its radio switch or rfkill (rfkill "
         "unblock bluetooth)."},
        {"on again", [&] { return mock.SetPowerState("hci0", "on"); }, nullptr},
        {"unplugged", [&] { return mock.RemoveAdapter("hci0"); },
         "Bluetooth: the Bluetooth adapter is gone (unplugged?); plug it in again."},
        {"plugged in again", [&] { return mock.AddAdapter("hci0", "Laptop"); }, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.change()) << c.name;
        // Boxes are counted before the scan, so each case checks only what its own scan shows.
        const size_t shown = boxes.Shown().size();
        app::ScriptedProgress progress;
        EXPECT_TRUE(reg.Scan(progress)) << c.name;
        EXPECT_EQ(reg.RadioFound(), c.problem == nullptr) << c.name;
        if (c.problem == nullptr) {
            EXPECT_EQ(boxes.Shown().size(), shown) << c.name;
        } else {
            ASSERT_EQ(boxes.Shown().size(), shown + 1) << c.name;
            EXPECT_EQ(boxes.Shown().back().text, notFound + "\n" + c.problem) << c.name;
        }
    }
}

TEST_F(BluezScanTest, RescanConnectsOnlyToTheLuminaireInRange) {
    ASSERT_TRUE(mock.AddAdapter("hci0", "Laptop"));
    // Fourteen luminaires bonded earlier, out of range now; one in range.
    std::vector<std::string> bonded;
    // Fourteen bonded addresses, 00:1A:7D:DA:72:00 to 00:1A:7D:DA:72:0D, none of which is ever
    // seen.
    for (int i = 0; i < 14; ++i) {
        char address[18];
        std::snprintf(address, sizeof address, "00:1A:7D:DA:72:%02X", i);
        bonded.emplace_back(address);
        ASSERT_TRUE(mock.AddKnownDevice("hci0", address, "Gone", 0x0800E8, true));
    }
    ASSERT_TRUE(mock.AddKnownDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8, true));
    // Any connect that reaches the socket fails with EHOSTDOWN; the test counts attempts, not
    // successes.
    socket->connect = [] { return -EHOSTDOWN; };
    auto backend = OpenBackend();
    ASSERT_TRUE(backend);
    wcl::Backends::Install(backend);
    auto& reg = StartRegistry();

    // The bus connection is the helper's alone while the scan runs.
    std::thread radio([&] {
        WaitUntil([&] { return mock.Discovering("hci0"); });
        mock.SeeDevice("hci0", kLuminaire1, "Main St 1", 0x0800E8);
    });
    app::ScriptedProgress progress;
    EXPECT_TRUE(reg.Scan(progress));
    radio.join();
    const auto attempts = socket->Attempts();
    int total = 0;
    for (const auto& [address, n] : attempts) {
        total += n;
    }
    std::printf(
        "[ figure ] rescan, 14 bonded luminaires out of range and 1 in range: %d connect "
        "attempt(s)\n",
        total);
    // Only the device seen in this scan is tried, and once; none of the fourteen bonded devices
    // gets a connect.
    EXPECT_EQ(attempts, (std::map<std::string, int>{{kLuminaire1, 1}}));
}

TEST_F(BluezBackendTest, SelectedFromTheEnvironment) {
    ScopedEnv backendName("TARVEK_BT_BACKEND", "bluez");
    // The system bus address points at the mock, so selection from the environment opens a
    // BluezBackend on it.
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", mock.Address().c_str());
    std::string error;
    ASSERT_TRUE(sim::InstallBackendFromEnvironment(error)) << error;
    EXPECT_TRUE(std::dynamic_pointer_cast<BluezBackend>(wcl::Backends::Current()));
}

TEST(BluezAbsent, NoSystemBusIsAClearError) {
    ScopedEnv backendName("TARVEK_BT_BACKEND", "bluez");
    // A bus socket path that doesn't exist: selection fails with the NoSystemBus text and installs
    // nothing.
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tarvek/bus");
    std::string error;
    EXPECT_FALSE(sim::InstallBackendFromEnvironment(error));
    EXPECT_EQ(error, Text(BluezProblem::NoSystemBus));
    EXPECT_FALSE(wcl::Backends::Current());
}

TEST(BluezAbsent, BusWithoutBluezSaysWhatToDo) {
    MockBluez bus(MockBluez::BusOnly);
    if (!bus.Skipped().empty()) {
        GTEST_SKIP() << bus.Skipped();
    }
    ASSERT_NE(bus.Bus(), nullptr) << "the private bus did not start";
    // Without an adapter the distribution does not start BlueZ at all: the
    // missing adapter is the news, told by each scan.
    struct Case {
        const char* name;
        std::vector<const char*> sysfs;  // entries of /sys/class/bluetooth; null: no folder
        bool opens;
        BluezProblem problem;
    };
    // An hci0 entry means the kernel has an adapter, so Open fails with BluezNotRunning; an empty
    // folder, only hci0:11, or no folder means no adapter, and Open succeeds but EnumRadios fails
    // with NoAdapter.
    const std::vector<Case> cases = {
        {"kernel lists an adapter", {"hci0", "hci0:11"}, false, BluezProblem::BluezNotRunning},
        {"kernel lists none", {}, true, BluezProblem::NoAdapter},
        {"only a connection entry", {"hci0:11"}, true, BluezProblem::NoAdapter},
        {"no sysfs folder", {nullptr}, true, BluezProblem::NoAdapter},
    };
    for (const auto& c : cases) {
        app::test::TempDir sys;
        std::filesystem::path dir = sys.Path() / "bluetooth";
        // A list holding one null entry means the folder isn't created; an empty list creates an
        // empty folder.
        const bool folder = c.sysfs.empty() || c.sysfs[0] != nullptr;
        if (folder) {
            std::filesystem::create_directory(dir);
            for (const char* entry : c.sysfs) {
                std::filesystem::create_directory(dir / entry);
            }
        }
        std::string error;
        auto backend =
            BluezBackend::Open(bus.Address(), error, std::make_shared<PairSocket>(), dir.string());
        ASSERT_EQ(backend != nullptr, c.opens) << c.name;
        if (!c.opens) {
            EXPECT_EQ(error, Text(c.problem)) << c.name;
            continue;
        }
        std::vector<wcl::RadioInfo> radios;
        EXPECT_NE(backend->EnumRadios(radios), wcl::WCL_E_SUCCESS) << c.name;
        EXPECT_TRUE(radios.empty()) << c.name;
        EXPECT_EQ(backend->Problem(), Text(c.problem)) << c.name;
    }
}

}  // namespace
