/*
 * Parses BlueZ's D-Bus object listings and signals into BluezObject, and converts between adapter
 * indices, object paths and Bluetooth addresses. ReadManagedObjects walks a GetManagedObjects
 * reply, ReadObject reads one path with its interfaces, and ReadPropertiesChanged reads one
 * interface's changes. All three go through ReadProperties and ReadProperty, which copy only the
 * adapter and device properties the backend uses and skip the rest. The readers return the
 * negative errno of the first failing sd-bus call, and the path helpers follow the form
 * /org/bluez/hciN/dev_XX_XX_XX_XX_XX_XX.
 */
#include "wcl/bluez/BluezObjects.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace wcl::bluez {

namespace {

constexpr std::string_view kAdapterPrefix = "/org/bluez/hci";

// One property of interest: which interface, which name, its D-Bus type, and
// where it goes.
int ReadProperty(sd_bus_message* m, std::string_view interface, std::string_view name,
                 BluezObject& object) {
    char type = 0;
    const char* contents = nullptr;
    // Peeking leaves the variant unread, so its inner signature can choose the target; a property
    // of an unexpected type, such as Powered that is not b, is skipped.
    int r = sd_bus_message_peek_type(m, &type, &contents);
    if (r < 0) {
        return r;
    }
    const std::string_view sig = contents ? contents : "";
    std::string* text = nullptr;
    bool* flag = nullptr;
    uint32_t* number = nullptr;
    if (interface == kAdapterInterface) {
        if (name == "Powered" && sig == "b") {
            flag = &object.powered;
        } else if (name == "Discovering" && sig == "b") {
            flag = &object.discovering;
        } else if (name == "PowerState" && sig == "s") {
            text = &object.powerState;
        } else if (name == "Address" && sig == "s") {
            text = &object.address;
        }
    } else if (interface == kDeviceInterface) {
        if (name == "Address" && sig == "s") {
            text = &object.address;
        } else if (name == "Adapter" && sig == "o") {
            text = &object.adapter;
        } else if (name == "Name" && sig == "s") {
            text = &object.name;
        } else if (name == "Alias" && sig == "s") {
            text = &object.alias;
        } else if (name == "Class" && sig == "u") {
            number = &object.classOfDevice;
            object.hasClass = true;
        } else if (name == "RSSI" && sig == "n") {
            // Only the presence of RSSI matters; with no target set, its value is skipped below.
            object.hasRssi = true;
        }
    }
    if (!text && !flag && !number) {
        // Skipping the whole variant leaves the message at the end of this dict entry, where the
        // caller exits it.
        return sd_bus_message_skip(m, "v");
    }
    r = sd_bus_message_enter_container(m, 'v', contents);
    if (r < 0) {
        return r;
    }
    if (text) {
        const char* s = nullptr;
        // sig[0] is s or o, and both read as a pointer into the message, so the value is copied
        // into the string.
        r = sd_bus_message_read_basic(m, sig[0], &s);
        if (r >= 0) {
            *text = s;
        }
    } else if (flag) {
        int b = 0;
        // A D-Bus boolean reads into an int.
        r = sd_bus_message_read_basic(m, 'b', &b);
        *flag = b != 0;
    } else {
        r = sd_bus_message_read_basic(m, 'u', number);
    }
    if (r < 0) {
        return r;
    }
    return sd_bus_message_exit_container(m);
}

// Reads an a{sv} dict one entry at a time; entering returns 0 after the last entry, which ends the
// loop, and a negative value is returned as the error.
int ReadProperties(sd_bus_message* m, std::string_view interface, BluezObject& object) {
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) {
        return r;
    }
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* name = nullptr;
        r = sd_bus_message_read_basic(m, 's', &name);
        if (r < 0 || (r = ReadProperty(m, interface, name, object)) < 0 ||
            (r = sd_bus_message_exit_container(m)) < 0) {
            return r;
        }
    }
    return r < 0 ? r : sd_bus_message_exit_container(m);
}

}  // namespace

// isAdapter and isDevice accumulate over the interfaces, and nothing is reset beforehand, so
// callers pass a fresh object. Properties of any other interface are skipped by ReadProperty.
int ReadObject(sd_bus_message* m, BluezObject& object) {
    const char* path = nullptr;
    int r = sd_bus_message_read_basic(m, 'o', &path);
    if (r < 0) {
        return r;
    }
    object.path = path;
    if ((r = sd_bus_message_enter_container(m, 'a', "{sa{sv}}")) < 0) {
        return r;
    }
    while ((r = sd_bus_message_enter_container(m, 'e', "sa{sv}")) > 0) {
        const char* interface = nullptr;
        if ((r = sd_bus_message_read_basic(m, 's', &interface)) < 0) {
            return r;
        }
        object.isAdapter = object.isAdapter || std::strcmp(interface, kAdapterInterface) == 0;
        object.isDevice = object.isDevice || std::strcmp(interface, kDeviceInterface) == 0;
        if ((r = ReadProperties(m, interface, object)) < 0 ||
            (r = sd_bus_message_exit_container(m)) < 0) {
            return r;
        }
    }
    return r < 0 ? r : sd_bus_message_exit_container(m);
}

int ReadPropertiesChanged(sd_bus_message* m, std::string& interface, BluezObject& object) {
    // The path comes from the message header because the body names only the interface; the
    // invalidated-property array after the dict is left unread.
    const char* path = sd_bus_message_get_path(m);
    const char* name = nullptr;
    int r = sd_bus_message_read_basic(m, 's', &name);
    if (r < 0) {
        return r;
    }
    interface = name;
    object.path = path ? path : "";
    object.isAdapter = interface == kAdapterInterface;
    object.isDevice = interface == kDeviceInterface;
    return ReadProperties(m, interface, object);
}

// On error, the objects parsed so far stay in objects.
int ReadManagedObjects(sd_bus_message* reply, std::vector<BluezObject>& objects) {
    int r = sd_bus_message_enter_container(reply, 'a', "{oa{sa{sv}}}");
    if (r < 0) {
        return r;
    }
    while ((r = sd_bus_message_enter_container(reply, 'e', "oa{sa{sv}}")) > 0) {
        BluezObject object;
        if ((r = ReadObject(reply, object)) < 0 || (r = sd_bus_message_exit_container(reply)) < 0) {
            return r;
        }
        objects.push_back(std::move(object));
    }
    return r < 0 ? r : sd_bus_message_exit_container(reply);
}

// Exactly six hex pairs separated by colons, in either case: positions 2, 5, 8, 11 and 14 must be
// colons and the rest hex digits, so aa:BB:01:23:45:67 passes and AA-BB-01-23-45-67 fails.
bool IsDeviceAddress(std::string_view address) {
    if (address.size() != 17) {
        return false;
    }
    for (size_t i = 0; i < address.size(); ++i) {
        const bool ok = i % 3 == 2 ? address[i] == ':'
                                   : std::isxdigit(static_cast<unsigned char>(address[i])) != 0;
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string AdapterPath(int radioId) {
    return std::string(kAdapterPrefix) + std::to_string(radioId);
}

// /org/bluez/hci2 gives 2; /org/bluez/hci, /org/bluez/hci2/dev_AA_BB_CC_DD_EE_FF and
// /org/bluez/hci-1 give -1, because digits must fill the rest of the path and be non-negative.
int RadioIdOf(std::string_view adapterPath) {
    if (!adapterPath.starts_with(kAdapterPrefix)) {
        return -1;
    }
    const std::string_view digits = adapterPath.substr(kAdapterPrefix.size());
    int id = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || id < 0) {
        return -1;
    }
    return id;
}

// Radio 0 with aa:bb:cc:dd:ee:ff gives /org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF; the address is not
// checked here.
std::string DevicePath(int radioId, std::string_view address) {
    std::string path = AdapterPath(radioId) + "/dev_";
    for (const char c : address) {
        path += c == ':' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return path;
}

std::string AdapterOfDevicePath(std::string_view path) {
    // Everything before the last /dev_, or empty when there is none.
    const size_t at = path.rfind("/dev_");
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string AddressOfDevicePath(std::string_view path) {
    const size_t at = path.rfind("/dev_");
    if (at == std::string_view::npos) {
        return {};
    }
    // Reverses DevicePath: dev_AA_BB_CC_DD_EE_FF gives AA:BB:CC:DD:EE:FF, and anything after the
    // address makes the result invalid and thus empty.
    std::string address(path.substr(at + 5));
    for (char& c : address) {
        c = c == '_' ? ':' : c;
    }
    return IsDeviceAddress(address) ? address : std::string();
}

}  // namespace wcl::bluez
