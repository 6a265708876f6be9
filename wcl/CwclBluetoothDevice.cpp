/*
 * Each device query looks up the current backend and forwards the radio's id and this device's
 * address, returning not-loaded when no backend is installed. The result codes and out parameters
 * are whatever the backend produces.
 */
#include "wcl/CwclBluetoothDevice.h"

#include "wcl/Backend.h"
#include "wcl/WclResult.h"

namespace wcl {

int CwclBluetoothDevice::GetClassOfDevice(const CwclBluetoothRadio& radio, uint32_t& cod) const {
    const auto backend = Backends::Current();
    return backend ? backend->GetClassOfDevice(radio.Id(), address_, cod) : WCL_E_NOT_LOADED;
}

int CwclBluetoothDevice::GetName(const CwclBluetoothRadio& radio, std::string& name) const {
    const auto backend = Backends::Current();
    return backend ? backend->GetName(radio.Id(), address_, name) : WCL_E_NOT_LOADED;
}

int CwclBluetoothDevice::Unpair(const CwclBluetoothRadio& radio) const {
    const auto backend = Backends::Current();
    return backend ? backend->Unpair(radio.Id(), address_) : WCL_E_NOT_LOADED;
}

}  // namespace wcl
