#pragma once

#include <cstddef>
#include <vector>

namespace wcl {

// One Bluetooth radio (adapter); a value that can be copied freely.
class CwclBluetoothRadio {
public:
    CwclBluetoothRadio() = default;
    CwclBluetoothRadio(int id, int api) : id_(id), api_(api) {}

    // Which driver stack the radio uses; 0..3 are the ones the program can use.
    int GetAPI() const { return api_; }
    int Id() const { return id_; }

private:
    int id_ = -1;
    int api_ = -1;
};

class CwclBluetoothRadios {
public:
    int GetCount() const { return static_cast<int>(radios_.size()); }
    const CwclBluetoothRadio& GetItems(int i) const { return radios_.at(static_cast<size_t>(i)); }
    void Add(const CwclBluetoothRadio& radio) { radios_.push_back(radio); }
    void Clear() { radios_.clear(); }

private:
    std::vector<CwclBluetoothRadio> radios_;
};

}  // namespace wcl
