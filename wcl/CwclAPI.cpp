/*
 * Load keeps a reference to the current backend and reports not-loaded when none is installed;
 * Unload drops it and always succeeds.
 */
#include "wcl/CwclAPI.h"

#include "wcl/WclResult.h"

namespace wcl {

int CwclAPI::Load() {
    backend_ = Backends::Current();
    return backend_ ? WCL_E_SUCCESS : WCL_E_NOT_LOADED;
}

int CwclAPI::Unload() {
    backend_.reset();
    return WCL_E_SUCCESS;
}

}  // namespace wcl
