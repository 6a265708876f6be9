#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace bluez_test {

// A private D-Bus daemon, and on it python3-dbusmock's bluez5 template as
// org.bluez, both started by the test and stopped on destruction. Missing
// programs leave Skipped() with the reason (the test then skips); anything
// else that goes wrong is a failure.
//
//   MockBluez mock(MockBluez::WithBluez);
//   if (!mock.Skipped().empty()) GTEST_SKIP() << mock.Skipped();
//   mock.AddAdapter("hci0", "laptop");
class MockBluez {
public:
    enum Start { BusOnly, WithBluez };
    explicit MockBluez(Start start);
    ~MockBluez();
    MockBluez(const MockBluez&) = delete;
    MockBluez& operator=(const MockBluez&) = delete;

    const std::string& Skipped() const { return skipped_; }
    const std::string& Address() const { return address_; }
    sd_bus* Bus() const { return bus_; }

    // org.bluez.Mock calls; false on a D-Bus error.
    bool AddAdapter(const std::string& name, const std::string& alias);
    bool AddDevice(const std::string& adapter, const std::string& address, const std::string& alias,
                   uint32_t classOfDevice);
    bool SetPowered(const std::string& adapter, bool on);
    bool Discovering(const std::string& adapter);
    // The adapter's discovery filter's Transport entry, or empty.
    std::string FilterTransport(const std::string& adapter);
    // Has the mock, as BlueZ, call Agent1.RequestPinCode on `agentName`'s
    // agent for `device`; the PIN answered, or "error: <D-Bus error name>".
    std::string AskAgentForPin(const std::string& agentName, const std::string& agentPath,
                               const std::string& device);

private:
    static std::string Find(const char* program);
    static std::string PythonWithDbusmock();
    pid_t Spawn(const std::string& program, const char* const argv[], const std::string& env);
    bool WaitForBluez();

    std::string skipped_;
    std::string dir_;
    std::string address_;
    pid_t daemon_ = -1;
    pid_t mock_ = -1;
    sd_bus* bus_ = nullptr;
};

}  // namespace bluez_test
