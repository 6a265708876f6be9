/*
 * Holds the upgrade dialog's logic without its window: the identities to show, the compatibility
 * check and the Upgrade button. PressUpgrade takes the configuration snapshot first and then runs
 * the controller's upgrade through BarWithEstimate. That wrapper forwards every call to the
 * window's bar and keeps an UpgradeEstimate in step, so the caption shows the blocks written and
 * the time left. ran_ records whether the controller answered Ok, and Succeeded combines it with
 * the controller's own result.
 */
#include "ops/maintenance/UpgradeDialog.h"

#include "firmware/Compatibility.h"
#include "ops/maintenance/UpgradeEstimate.h"
#include "platform/Clock.h"

namespace ops {

namespace {

// The dialog's bar, with the blocks written and the time left as its caption.
class BarWithEstimate final : public app::Progress {
public:
    BarWithEstimate(app::Progress& bar, size_t blocks)
        : bar_(bar), estimate_(static_cast<int>(blocks)) {}

    bool Open() override { return bar_.Open(); }
    void SetRange(int upper) override {
        bar_.SetRange(upper);
        // The estimate restarts with the bar's range, and the caption is shown at once so a block
        // count appears before the first step.
        estimate_.SetRange(upper, Now());
        ShowCount();
    }
    void Step(int delta) override {
        bar_.Step(delta);
        const int written = estimate_.BlocksWritten();
        // The estimate counts single steps, so a step of 3 becomes three estimate steps with the
        // same timestamp.
        for (int i = 0; i < delta; ++i) {
            estimate_.Step(Now());
        }
        // Steps before the first block or after the last leave the count unchanged and do not
        // rewrite the caption.
        if (estimate_.BlocksWritten() != written) {
            ShowCount();
        }
    }
    void SetText(app::ProgressText field, const std::string& text) override {
        bar_.SetText(field, text);
    }
    void Pump() override { bar_.Pump(); }
    bool Cancelled() override { return bar_.Cancelled(); }
    void Close() override { bar_.Close(); }

private:
    static int64_t Now() { return platform::Clock::Current().NowMs(); }
    void ShowCount() { bar_.SetText(app::ProgressText::Caption, estimate_.Text()); }

    app::Progress& bar_;
    UpgradeEstimate estimate_;
};

}  // namespace

UpgradeDialog::UpgradeDialog(firmware::UpgradeController& controller,
                             std::span<const firmware::CFirmwareRecord> blocks,
                             const firmware::ImageInfo& image, UpgradeSnapshot& snapshot,
                             const app::StopRequest& stop)
    : controller_(controller), blocks_(blocks), image_(image), snapshot_(snapshot), stop_(stop) {}

bool UpgradeDialog::Compatible() const {
    return firmware::CheckCompatibility(Current().name, Current().version, image_.version).allowed;
}

bool UpgradeDialog::PressUpgrade(app::Progress& bar) {
    // The snapshot is only worth keeping for an image the controller will
    // send; a refused one is told by PressUpgrade below.
    if (Compatible() && image_.valid && !blocks_.empty() && !snapshot_.TakeBefore()) {
        return false;
    }
    // The block count is narrowed to int for the estimate.
    BarWithEstimate progress(bar, blocks_.size());
    ran_ = controller_.PressUpgrade(blocks_, image_, progress, stop_) ==
           firmware::UpgradeController::DialogResult::Ok;
    return ran_;
}

}  // namespace ops
