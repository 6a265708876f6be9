#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wcl::bluez {

inline constexpr const char* kBluezService = "org.bluez";
inline constexpr const char* kAdapterInterface = "org.bluez.Adapter1";
inline constexpr const char* kDeviceInterface = "org.bluez.Device1";

// What the backend needs of one BlueZ object: an adapter or a device.
struct BluezObject {
    std::string path;
    bool isAdapter = false;
    bool isDevice = false;
    bool powered = false;      // adapter
    bool discovering = false;  // adapter
    std::string powerState;    // adapter: "on", "off", "off-blocked", ... (newer BlueZ only)
    std::string address;
    std::string adapter;  // device: its adapter's path
    std::string name;
    std::string alias;
    bool hasClass = false;
    uint32_t classOfDevice = 0;
    // Device: BlueZ has an RSSI for it, i.e. the running discovery saw it.
    bool hasRssi = false;
};

// Reads one object entry ("oa{sa{sv}}": path and interfaces with their
// properties), as in ObjectManager's InterfacesAdded. Unknown interfaces and
// properties are skipped. Negative errno on a message of another shape.
int ReadObject(sd_bus_message* message, BluezObject& object);
// Reads Properties.PropertiesChanged ("sa{sv}as"): the properties changed
// go into `object` (its path from the message), the interface into
// `interface`. Invalidated properties are skipped.
int ReadPropertiesChanged(sd_bus_message* message, std::string& interface, BluezObject& object);
// Reads the answer of ObjectManager.GetManagedObjects.
int ReadManagedObjects(sd_bus_message* reply, std::vector<BluezObject>& objects);

// "AA:BB:CC:DD:EE:FF", hexadecimal digits in either case.
bool IsDeviceAddress(std::string_view address);
// /org/bluez/hciN for radio N; N back from such a path, or -1.
std::string AdapterPath(int radioId);
int RadioIdOf(std::string_view adapterPath);
// BlueZ's object path of a device (address already checked).
std::string DevicePath(int radioId, std::string_view address);
// The adapter's path in a device path, or empty.
std::string AdapterOfDevicePath(std::string_view path);
// The address in a device path (".../dev_AA_BB_..."), or empty.
std::string AddressOfDevicePath(std::string_view path);

}  // namespace wcl::bluez
