/*
 * Runs a PIR or FIX preview on one luminaire. The chosen command is sent with a profile built from
 * a copy of the configuration, and progress is polled in a loop inside a wait window. The other
 * selected luminaires are held at level 0 for the whole run. The display is bracketed by Begin and
 * End, and the selection hold releases before End. Every path returns a single PreviewEnd.
 */
#include "ops/config_editor/PreviewFlow.h"

#include <algorithm>

#include "app/MessageFormat.h"
#include "app/Progress.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "config/PreviewProfiles.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/ports/ProgressWindows.h"
#include "platform/Clock.h"

namespace ops {

namespace {

// Luminaire progress is counted in thousandths, and 1000 means the profile is done.
constexpr uint16_t kProgressDone = 1000;
constexpr int64_t kPirLimitExtra = 250;  // 0.1 s: lead, hold and tail of the PIR profile

// The two previews differ only in their command, text, limit and display.
struct PreviewKind {
    bool pir;
    uint32_t textId;
};

// Holds every selected luminaire at level 0 while the preview plays, and
// restarts their selection signal when it is over, however it ended.
class SelectionHold {
public:
    // Only luminaires selected at this moment are set to 0, and any failure of a call is ignored.
    explicit SelectionHold(lnk::LuminaireRegistry& registry) : registry_(registry) {
        ForSelected([this](int i) { (void)registry_.SelectionLevel(i, 0); });
    }
    // The selection is read again here, so the restart reaches whatever is selected when the
    // preview ends, with errors reported.
    ~SelectionHold() {
        ForSelected([this](int i) {
            (void)registry_.SelectionSignal(i, lnk::LuminaireRegistry::Signal::Start,
                                            lnk::kReportErrors);
        });
    }
    // Copying is deleted so the restart in the destructor runs exactly once.
    SelectionHold(const SelectionHold&) = delete;
    SelectionHold& operator=(const SelectionHold&) = delete;

private:
    template <class F>
    void ForSelected(F f) {
        for (int i = 0; i < registry_.Count(); ++i) {
            if (registry_.At(i)->selected) {
                f(i);
            }
        }
    }
    lnk::LuminaireRegistry& registry_;
};

PreviewEnd Run(lnk::LuminaireRegistry& registry, int index, const config::CLuminaireConfig& cfg,
               const PreviewKind& kind, ProgressWindows& windows, PreviewDisplay& display,
               app::MessageBoxService& boxes, app::OwnerWindow owner) {
    // An index the registry does not check out fails before anything is shown or held.
    lnk::CCommunicationLuminaire* luminaire = registry.Checked(index);
    if (luminaire == nullptr) {
        return PreviewEnd::Failed;
    }
    // The fades are capped on a copy, so the caller's configuration is left unchanged. A fade of
    // 400 (40 s) plays as 150 (15 s).
    config::CLuminaireConfig capped = cfg;
    capped.pirFadeInTime = std::min(capped.pirFadeInTime, kPreviewFadeCap);
    capped.pirFadeOutTime = std::min(capped.pirFadeOutTime, kPreviewFadeCap);

    display.Begin();
    if (kind.pir) {
        // Stage 0 clears the PIR strip before the first progress reading arrives.
        display.SetStage(0);
    }
    PreviewEnd end = PreviewEnd::Failed;
    {
        // The scope ends before display.End, so the selection signals restart before the editor
        // shows its button again.
        SelectionHold hold(registry);
        platform::Clock& clock = platform::Clock::Current();
        const int64_t limitMs = kind.pir
                                    ? PirPreviewLimitMs(capped.pirFadeInTime, capped.pirFadeOutTime)
                                    : kFixPreviewLimitMs;
        // The time limit counts from here, which includes the time taken to open the window and
        // start the preview.
        const int64_t startMs = clock.NowMs();

        std::unique_ptr<app::Progress> wait = windows.Make(ProgressWindowKind::Wait);
        wait->SetRange(-1);
        wait->SetText(app::ProgressText::Caption, app::StringTable::Load(kind.textId));
        if (!wait->Open()) {
            // No owner window is passed for this error box.
            boxes.ShowId(nullptr, app::ids::kCriticalError, app::MessageIcon::Error);
            end = PreviewEnd::NoWindow;
        } else {
            const lnk::CommandResult started =
                kind.pir ? registry.PirPreview(index, config::PirPreviewProfile(capped))
                         : registry.FixPreview(index, config::FixPreviewProfile(capped));
            if (started.NotLoggedIn()) {
                boxes.ShowText(owner,
                               app::FormatMessageId(app::ids::kNotLoggedIn, {luminaire->Name()}),
                               app::MessageIcon::Error);
            }
            int shown = 0;
            // If the start command got no answer, the loop never runs and the result stays Failed.
            while (started.Answered()) {
                const auto read = registry.ReadProgress(index);
                if (!read.Answered()) {
                    end = PreviewEnd::Failed;
                    break;
                }
                const uint16_t progress = std::min(read->progress, kProgressDone);
                if (kind.pir) {
                    display.SetStage(read->procedure);
                } else {
                    // The bar moves by the change since the last reading, so its total equals the
                    // latest progress; readings of 200 and then 450 advance it by 200 and then by
                    // 250.
                    display.AdvanceBar(progress - shown);
                    shown = progress;
                }
                wait->Pump();
                if (wait->Cancelled()) {
                    (void)(kind.pir ? registry.StopPirPreview(index)
                                    : registry.StopFixPreview(index));
                    end = PreviewEnd::Cancelled;
                    break;
                }
                // The sleep comes before the done check, so the final reading stays on screen for
                // one poll interval.
                clock.SleepMs(kPreviewPollMs);
                if (progress >= kProgressDone) {
                    end = PreviewEnd::Finished;
                    break;
                }
                // With fades 150 and 150, the limit is 55000 ms, reached 55 s after startMs.
                if (clock.NowMs() - startMs > limitMs) {
                    end = PreviewEnd::TimedOut;
                    break;
                }
            }
            wait->Close();
        }
    }
    display.End();
    return end;
}

}  // namespace

int64_t PirPreviewLimitMs(uint16_t fadeIn, uint16_t fadeOut) {
    // Integer division cuts the limit to whole seconds: fades of 25 and 30 give 305 / 10 = 30,
    // which is 30000 ms.
    return (static_cast<int64_t>(fadeIn) + fadeOut + kPirLimitExtra) / 10 * 1000;
}

PreviewEnd RunPirPreview(lnk::LuminaireRegistry& registry, int index,
                         const config::CLuminaireConfig& config, ProgressWindows& windows,
                         PreviewDisplay& display, app::MessageBoxService& boxes,
                         app::OwnerWindow owner) {
    // This passes the PIR command and its wait text to the shared runner.
    return Run(registry, index, config, {true, app::ids::kPirPreviewWait}, windows, display, boxes,
               owner);
}

PreviewEnd RunFixPreview(lnk::LuminaireRegistry& registry, int index,
                         const config::CLuminaireConfig& config, ProgressWindows& windows,
                         PreviewDisplay& display, app::MessageBoxService& boxes,
                         app::OwnerWindow owner) {
    // This passes the FIX command and its wait text to the shared runner.
    return Run(registry, index, config, {false, app::ids::kFixPreviewWait}, windows, display, boxes,
               owner);
}

}  // namespace ops
