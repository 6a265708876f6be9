/*
 * Declares a remote device, held only as its address text, and an ordered list of devices that
 * discovery fills. Each query on a device takes the radio to ask through, so one device value can
 * be queried over any radio.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wcl/CwclBluetoothRadio.h"

namespace wcl {

// A remote device, named by its address text.
class CwclBluetoothDevice {
public:
    CwclBluetoothDevice() = default;
    explicit CwclBluetoothDevice(std::string address) : address_(std::move(address)) {}

    int GetClassOfDevice(const CwclBluetoothRadio& radio, uint32_t& cod) const;
    int GetName(const CwclBluetoothRadio& radio, std::string& name) const;
    const std::string& GetAddress() const { return address_; }
    void SetAddress(const std::string& address) { address_ = address; }
    // Removes the pairing with this device.
    int Unpair(const CwclBluetoothRadio& radio) const;

private:
    std::string address_;
};

class CwclBluetoothDevices {
public:
    int GetCount() const { return static_cast<int>(devices_.size()); }
    // at() throws std::out_of_range for an index outside 0..GetCount()-1, negative ones included,
    // since they convert to huge sizes.
    const CwclBluetoothDevice& GetItems(int i) const { return devices_.at(static_cast<size_t>(i)); }
    void Add(CwclBluetoothDevice device) { devices_.push_back(std::move(device)); }

private:
    std::vector<CwclBluetoothDevice> devices_;
};

}  // namespace wcl
