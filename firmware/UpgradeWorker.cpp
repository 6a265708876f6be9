/*
 * Drives one upgrade through the bootloader as a fixed sequence of stages. Run enters the
 * bootloader if the application runs, reads its identity, erases, writes each block, checks the
 * CRC, finishes the image, leaves the bootloader and waits for the application to confirm. On
 * failure Run records the stage reached and returns false. The progress range is one step per
 * block plus fixed steps for each wait. StepBudget spreads those fixed steps over time during a
 * wait and completes them when the wait succeeds. Stop requests are honoured only before entering
 * and before erasing; an abandon request can end the run at later checks.
 */
#include "firmware/UpgradeWorker.h"

#include <algorithm>
#include <limits>

#include "app/PumpingSleep.h"
#include "firmware/BootloaderCommands.h"
#include "platform/Clock.h"

namespace firmware {

namespace {

int64_t NowMs() {
    return platform::Clock::Current().NowMs();
}

// Steps besides one per block: entering the bootloader, erase, restart.
constexpr int kFixedStepsFromApplication =
    UpgradeWorker::kEnterSteps + UpgradeWorker::kEraseSteps + UpgradeWorker::kRestartSteps;
constexpr int kFixedStepsFromBootloader = UpgradeWorker::kEraseSteps + UpgradeWorker::kRestartSteps;

int RangeFor(size_t blocks, int fixedSteps) {
    // Clamps the block count so that adding the fixed steps cannot overflow int. With 300 blocks
    // and 5 fixed steps, the range is 305.
    const size_t most = static_cast<size_t>(std::numeric_limits<int>::max() - fixedSteps);
    return static_cast<int>(std::min(blocks, most)) + fixedSteps;
}

}  // namespace

// lastMs_ starts at construction, so the first Tick steps only after a full interval has passed.
UpgradeWorker::StepBudget::StepBudget(app::Progress& progress, int steps)
    : progress_(progress), steps_(steps), lastMs_(NowMs()) {}

void UpgradeWorker::StepBudget::Tick() {
    const int64_t now = NowMs();
    // A step is made at most once every kStepEveryMs and never beyond the budget, however long the
    // wait lasts.
    if (made_ < steps_ && now - lastMs_ >= kStepEveryMs) {
        progress_.Step();
        ++made_;
        lastMs_ = now;
    }
}

void UpgradeWorker::StepBudget::Finish() {
    // Completes the budget when the wait succeeds, so every wait adds its full count of steps to
    // the bar.
    for (; made_ < steps_; ++made_) {
        progress_.Step();
    }
}

UpgradeWorker::UpgradeWorker(lnk::LuminaireRegistry& registry, int index,
                             std::span<const CFirmwareRecord> blocks, uint32_t totalLength,
                             uint16_t imageCrc, app::Progress& progress,
                             const app::StopRequest& stop)
    : registry_(registry),
      index_(index),
      blocks_(blocks),
      totalLength_(totalLength),
      imageCrc_(imageCrc),
      progress_(progress),
      stop_(stop) {}

// Records the stage that failed and returns false, so a caller can write return Fail(stage).
bool UpgradeWorker::Fail(Stage stage) {
    stage_ = stage;
    return false;
}

// A stop sets stopped_ and leaves the run cleanly at the given stage without sending anything
// more.
bool UpgradeWorker::StopBefore(Stage stage) {
    if (!stop_.Stopping()) {
        return false;
    }
    stopped_ = true;
    stage_ = stage;
    return true;
}

bool UpgradeWorker::Abandon() {
    // The flag is sticky: once an abandon is seen, every later check stays true even if the
    // request goes away.
    abandoned_ = abandoned_ || stop_.Abandoning();
    return abandoned_;
}

bool UpgradeWorker::Run() {
    const auto state = QueryRunState(registry_, index_);
    if (!state.Answered()) {
        return Fail(Stage::RunState);
    }
    if (*state == boot::kApplicationRuns) {
        progress_.SetRange(RangeFor(blocks_.size(), kFixedStepsFromApplication));
        if (StopBefore(Stage::Enter)) {
            return false;
        }
        if (!EnterBootloader(registry_, index_).Answered() ||
            !WaitForRunState(boot::kBootloaderRuns, kEnterLimitMs, kEnterSteps)) {
            return Fail(Stage::Enter);
        }
    } else if (*state == boot::kBootloaderRuns) {
        // An earlier upgrade broke off: no entry steps.
        progress_.SetRange(RangeFor(blocks_.size(), kFixedStepsFromBootloader));
    } else {
        // A run state that is neither the application nor the bootloader ends the run before
        // anything is sent.
        return Fail(Stage::RunState);
    }

    const auto identity = ReadIdentity(registry_, index_);
    if (!identity.Answered()) {
        return Fail(Stage::Identity);
    }
    bootloader_ = *identity;
    // The bootloader's identity is shown before the erase, so the user sees it for the whole
    // write.
    progress_.SetText(app::ProgressText::BootloaderName, bootloader_.name);
    progress_.SetText(app::ProgressText::BootloaderVersion, bootloader_.version);

    // The erase is the last point where the old application is still
    // there to go back to; from here on the image is written to its end.
    if (StopBefore(Stage::Erase)) {
        return false;
    }
    if (!Erase()) {
        return Fail(Stage::Erase);
    }
    if (!WriteBlocks()) {
        return Fail(Stage::Write);
    }
    // Abandon is checked before each remaining command, so an abandoned run sends nothing more
    // after the blocks.
    if (Abandon() || !CheckImageCrc(registry_, index_, imageCrc_).Succeeded()) {
        return Fail(Stage::CheckCrc);
    }
    if (Abandon() || !FinishImage(registry_, index_).Succeeded()) {
        return Fail(Stage::Finish);
    }
    if (Abandon() || !LeaveBootloader(registry_, index_).Succeeded()) {
        return Fail(Stage::Leave);
    }
    // This wait checks Abandon itself.
    if (!WaitForRunState(boot::kApplicationRuns, kRestartLimitMs, kRestartSteps)) {
        return Fail(Stage::Restart);
    }
    if (Abandon() || !Confirmed(ConfirmApplication(registry_, index_))) {
        return Fail(Stage::Confirm);
    }
    stage_ = Stage::Done;
    return true;
}

// Asks `0` back to back until it answers `wanted`; failed requests are
// expected while the luminaire restarts and only cost time.
bool UpgradeWorker::WaitForRunState(uint8_t wanted, int64_t limitMs, int steps) {
    // There is no sleep between queries; Pump keeps the window responsive while they run back to
    // back.
    StepBudget budget(progress_, steps);
    const int64_t start = NowMs();
    for (;;) {
        const auto state = QueryRunState(registry_, index_);
        if (state.Answered() && *state == wanted) {
            budget.Finish();
            return true;
        }
        budget.Tick();
        progress_.Pump();
        // The limit is checked after the query, so at least one query is made even with a zero
        // limit.
        if (Abandon() || NowMs() - start > limitMs) {
            return false;
        }
    }
}

bool UpgradeWorker::Erase() {
    if (!StartImage(registry_, index_, totalLength_).Succeeded()) {
        return false;
    }
    // The erase limit is counted from after the start command succeeded.
    const int64_t start = NowMs();
    StepBudget budget(progress_, kEraseSteps);
    if (!WaitReady(start, kEraseLimitMs, boot::kStatusErasing, kEraseSleepMs, &budget, true)) {
        return false;
    }
    budget.Finish();
    return true;
}

bool UpgradeWorker::WriteBlocks() {
    // block_ is a member, so the index of the block being written stays available outside this
    // loop.
    for (block_ = 0; block_ < blocks_.size(); ++block_) {
        if (Abandon()) {
            return false;
        }
        // The clock starts before the send, so kBlockLimitMs covers both the write request and the
        // wait for ready.
        const int64_t sent = NowMs();
        if (!WriteBlock(registry_, index_, blocks_[block_]).Succeeded() ||
            !WaitReady(sent, kBlockLimitMs, boot::kStatusWriting, kWriteSleepMs, nullptr, false)) {
            return false;
        }
        // A block counts as written only once the bootloader reports ready after it.
        written_ = block_ + 1;
        progress_.Step();
    }
    return true;
}

// Polls `4` until the bootloader is ready; `busyStatus` means "ask again
// after a sleep", any other status is a failure. A block's short write is
// waited out even when abandoning, so the count of blocks written is exact.
bool UpgradeWorker::WaitReady(int64_t start, int64_t limitMs, uint8_t busyStatus, int64_t sleepMs,
                              StepBudget* steps, bool abandonable) {
    auto& clock = platform::Clock::Current();
    for (;;) {
        const auto status = ReadBootStatus(registry_, index_);
        if (!status.Answered()) {
            return false;
        }
        if (*status == boot::kStatusReady) {
            return true;
        }
        // An unexpected status fails at once instead of waiting out the limit.
        if (*status != busyStatus) {
            return false;
        }
        // The sleep keeps the window repainting through progress_ while it waits.
        app::PumpingSleep(clock, sleepMs, progress_);
        if (steps != nullptr) {
            steps->Tick();
        }
        progress_.Pump();
        // The limit is measured from the caller's start, so time spent before this call counts
        // too.
        if ((abandonable && Abandon()) || clock.NowMs() - start > limitMs) {
            return false;
        }
    }
}

}  // namespace firmware
