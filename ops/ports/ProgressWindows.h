#pragma once

#include <cstdint>
#include <memory>

#include "app/Progress.h"

namespace ops {

// The modeless progress windows a flow can make.
enum class ProgressWindowKind : uint8_t {
    Splash,  // first scan: "OFF mode" cancels
    Scan,    // rescan: "Rescan luminaires"
    Wait,    // "Please wait...", text and range from the caller
};

// Makes progress windows for the flows (the Qt windows; scripted in tests).
class ProgressWindows {
public:
    virtual ~ProgressWindows() = default;
    // A window not yet shown (never null); the caller sets it up and Opens it.
    virtual std::unique_ptr<app::Progress> Make(ProgressWindowKind kind) = 0;
};

}  // namespace ops
