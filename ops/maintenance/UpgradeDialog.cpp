#include "ops/maintenance/UpgradeDialog.h"

#include "firmware/Compatibility.h"
#include "firmware/UpgradeProgress.h"
#include "ops/maintenance/UpgradeEstimate.h"
#include "platform/Clock.h"

namespace ops {

namespace {

// The worker's progress on the dialog's bar, with the blocks written and
// the time left as the bar's caption.
class BarProgress final : public firmware::UpgradeProgress {
public:
    BarProgress(app::Progress& bar, size_t blocks)
        : bar_(bar), estimate_(static_cast<int>(blocks)) {}

    void SetRange(int upper) override {
        bar_.SetRange(upper);
        estimate_.SetRange(upper, Now());
        ShowCount();
    }
    void Step() override {
        bar_.Step(1);
        const int written = estimate_.BlocksWritten();
        estimate_.Step(Now());
        if (estimate_.BlocksWritten() != written) {
            ShowCount();
        }
    }
    void SetText(Text field, const std::string& text) override {
        bar_.SetText(field == Text::BootloaderName ? app::ProgressText::BootloaderName
                                                   : app::ProgressText::BootloaderVersion,
                     text);
    }
    void Pump() override { bar_.Pump(); }

private:
    static int64_t Now() { return platform::Clock::Current().NowMs(); }
    void ShowCount() { bar_.SetText(app::ProgressText::Caption, estimate_.Text()); }

    app::Progress& bar_;
    UpgradeEstimate estimate_;
};

}  // namespace

UpgradeDialog::UpgradeDialog(firmware::UpgradeController& controller,
                             std::span<const firmware::CFirmwareRecord> blocks,
                             const firmware::ImageInfo& image, UpgradeSnapshot& snapshot)
    : controller_(controller), blocks_(blocks), image_(image), snapshot_(snapshot) {}

bool UpgradeDialog::PressUpgrade(app::Progress& bar) {
    // The snapshot is only worth keeping for an image the controller will
    // send; a refused one is told by PressUpgrade below.
    const bool compatible =
        firmware::CheckCompatibility(Current().name, Current().version, image_.version).allowed;
    if (compatible && image_.valid && !blocks_.empty() && !snapshot_.TakeBefore()) {
        return false;
    }
    BarProgress progress(bar, blocks_.size());
    ran_ = controller_.PressUpgrade(blocks_, image_, progress) ==
           firmware::UpgradeController::DialogResult::Ok;
    return ran_;
}

}  // namespace ops
