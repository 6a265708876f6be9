#pragma once

#include <cstdint>

#include "app/MessageBoxService.h"
#include "config/CLuminaireConfig.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

class ProgressWindows;

// How a preview ended.
enum class PreviewEnd : uint8_t {
    Finished,   // the luminaire reported the profile done
    TimedOut,   // no end within the time limit
    Cancelled,  // the user pressed cancel; the stop form was sent
    Failed,     // a preview command failed; ended quietly
    NoWindow,   // the wait window could not be made
};

// What the editor shows while a preview runs: the PIR stage strip and the
// FIX progress bar. The editor hides its "Preview" button in Begin and
// shows it again in End.
class PreviewDisplay {
public:
    virtual ~PreviewDisplay() = default;
    virtual void Begin() {}
    // The stage of the PIR cycle the luminaire reports (0 none, 1..5).
    virtual void SetStage(uint8_t /*stage*/) {}
    // The FIX bar advances by `delta` thousandths.
    virtual void AdvanceBar(int /*delta*/) {}
    virtual void End() {}
};

// The previews of the configuration editor: the luminaire being set up
// plays the configuration's PIR cycle or FIX level while the selected
// luminaires hold still at level 0, under a wait window. Progress is polled
// every 50 ms until the luminaire reports the end or the time limit passes;
// only a cancel by the user sends the stop form. The selection signal of
// the selected luminaires restarts however the preview ends.
//
//   PreviewEnd end = RunPirPreview(registry, index, cfg, windows, display, boxes, owner);

// Fade times above this (0.1 s) are cut for the PIR preview.
inline constexpr uint16_t kPreviewFadeCap = 150;
inline constexpr int64_t kFixPreviewLimitMs = 15000;
inline constexpr int64_t kPreviewPollMs = 50;

// The time limit of a PIR preview of these (capped) fade times.
int64_t PirPreviewLimitMs(uint16_t fadeIn, uint16_t fadeOut);

PreviewEnd RunPirPreview(lnk::LuminaireRegistry& registry, int index,
                         const config::CLuminaireConfig& config, ProgressWindows& windows,
                         PreviewDisplay& display, app::MessageBoxService& boxes,
                         app::OwnerWindow owner);

PreviewEnd RunFixPreview(lnk::LuminaireRegistry& registry, int index,
                         const config::CLuminaireConfig& config, ProgressWindows& windows,
                         PreviewDisplay& display, app::MessageBoxService& boxes,
                         app::OwnerWindow owner);

}  // namespace ops
