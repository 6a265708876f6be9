#pragma once

#include <string>

namespace firmware {

// What the upgrade shows while it runs: the progress bar and the
// bootloader's identity. The upgrade dialog implements it; after every
// change it restores the wait cursor and lets its window repaint. Tests
// record the calls.
class UpgradeProgress {
public:
    enum class Text { BootloaderName, BootloaderVersion };

    virtual ~UpgradeProgress() = default;
    // Range 0..upper, position 0.
    virtual void SetRange(int upper) = 0;
    virtual void Step() = 0;
    virtual void SetText(Text field, const std::string& text) = 0;
    // Dispatches pending window messages between attempts of a wait.
    virtual void Pump() {}
};

}  // namespace firmware
