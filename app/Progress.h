#pragma once

#include <cstdint>
#include <string>

namespace app {

// The texts a progress window can show besides its bar.
enum class ProgressText : uint8_t {
    Caption,         // the wait window's text
    Count,           // the scan windows' "found" count
    BootloaderName,  // the upgrade dialog's bootloader identity
    BootloaderVersion,
};

// One progress-and-cancel window: the scan and wait windows, and the bars
// of the upgrade and addressing dialogs. The Qt windows implement it;
// headless callers use SilentProgress, tests ScriptedProgress.
//
//   window.SetRange(100);
//   if (!window.Open()) { ...critical error...; }
//   while (working) { window.Step(); window.Pump(); if (window.Cancelled()) ...; }
//   window.Close();
//
// Range and texts may be set before or after Open. A window that lives
// inside its dialog (upgrade) needs no Open/Close.
class Progress {
public:
    virtual ~Progress() = default;
    // Shows the window and disables its owner. False when it can't be made.
    [[nodiscard]] virtual bool Open() = 0;
    // Range 0..upper at position 0; -1 hides the bar (a wait window without
    // steps) or, on the list page, runs it as a marquee.
    virtual void SetRange(int upper) = 0;
    // Moves the bar by delta (negative moves it back).
    virtual void Step(int delta = 1) = 0;
    virtual void SetText(ProgressText field, const std::string& text) = 0;
    // Lets the window paint and take its input (cancel), and restores the
    // wait cursor of a running procedure.
    virtual void Pump() = 0;
    // True once the user pressed the window's cancel button; the window
    // stays open until Close.
    virtual bool Cancelled() = 0;
    // Re-enables the owner and removes the window.
    virtual void Close() = 0;
};

}  // namespace app
