#pragma once

#include <memory>

#include "wcl/Backend.h"

namespace wcl {

// Loads the library for a thread's use. Load picks up the process's backend.
class CwclAPI {
public:
    int Load();
    int Unload();
    bool Loaded() const { return backend_ != nullptr; }

private:
    std::shared_ptr<Backend> backend_;
};

}  // namespace wcl
