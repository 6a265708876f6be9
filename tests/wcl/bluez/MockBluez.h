#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace bluez_test {

// A private D-Bus daemon, and on it python3-dbusmock as org.bluez (the
// bluez5 template with bluetoothd's behaviour added, bluez_behaviour.py),
// both started by the test and stopped on destruction. Missing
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
    bool RemoveAdapter(const std::string& name);
    // A device new to BlueZ, added while nobody may be discovering.
    bool AddDevice(const std::string& adapter, const std::string& address, const std::string& alias,
                   uint32_t classOfDevice);
    // A device BlueZ knows from before (cache or bond): no RSSI.
    bool AddKnownDevice(const std::string& adapter, const std::string& address,
                        const std::string& name, uint32_t classOfDevice, bool paired);
    // The discovery sees a device: InterfacesAdded when new (no name: empty),
    // PropertiesChanged(RSSI) when known.
    bool SeeDevice(const std::string& adapter, const std::string& address, const std::string& name,
                   uint32_t classOfDevice, int16_t rssi = -60);
    bool ResolveName(const std::string& adapter, const std::string& address,
                     const std::string& name);
    bool SetPaired(const std::string& adapter, const std::string& address, bool paired);
    bool HasDevice(const std::string& adapter, const std::string& address);
    bool SetPowered(const std::string& adapter, bool on);
    // "on", "off" or "off-blocked".
    bool SetPowerState(const std::string& adapter, const std::string& state);
    bool Discovering(const std::string& adapter);
    // The adapter's discovery filter's Transport entry, or empty.
    std::string FilterTransport(const std::string& adapter);
    // Has the mock, as BlueZ, call Agent1.RequestPinCode on `agentName`'s
    // agent for `device`; the PIN answered, or "error: <D-Bus error name>".
    std::string AskAgentForPin(const std::string& agentName, const std::string& agentPath,
                               const std::string& device);
    // Calls `method` of Agent1 on BlueZ's default agent, as bluetoothd does:
    // the answer as text, "ok", or "error: <D-Bus error name>". `arg` is
    // RequestConfirmation's passkey.
    std::string CallAgent(const std::string& method, const std::string& device, uint32_t arg = 0);
    // The same without waiting; AgentResult gives "pending" until the answer.
    uint32_t CallAgentLater(const std::string& method, const std::string& device);
    std::string AgentResult(uint32_t call);
    // The bus name of the default agent's owner, or "".
    std::string DefaultAgent();
    // How many agents are registered.
    int Agents();
    // bluetoothd stopping: Release to every agent.
    bool ReleaseAgents();
    // bluetoothd restarting: the mock ends and a new one (another bus name,
    // no adapters, no agents) takes org.bluez.
    bool Restart();

private:
    static std::string Find(const char* program);
    static std::string PythonWithDbusmock();
    pid_t Spawn(const std::string& program, const char* const argv[], const std::string& env);
    bool StartBluez();
    bool WaitForBluez();
    bool DeviceCall(const char* method, const std::string& adapter, const std::string& address,
                    const std::string& name, uint32_t classOfDevice, int extra);

    std::string skipped_;
    std::string dir_;
    std::string address_;
    pid_t daemon_ = -1;
    std::string python_;
    pid_t mock_ = -1;
    sd_bus* bus_ = nullptr;
};

}  // namespace bluez_test
