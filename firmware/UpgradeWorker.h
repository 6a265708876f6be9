#pragma once

#include <cstdint>
#include <span>

#include "app/Progress.h"
#include "app/StopRequest.h"
#include "firmware/CFirmwareRecord.h"
#include "firmware/FirmwareIdentity.h"
#include "link/LuminaireRegistry.h"

namespace firmware {

// The bootloader sequence that replaces a luminaire's application: enter
// the bootloader (unless it already runs), erase, write every block, check
// the image CRC, finish, start the new application and confirm it. Any
// failed request, unexpected answer or time limit ends it at once; nothing
// is sent to undo what was done. Limits and sleeps use
// platform::Clock::Current().
//
// A stop request is read before `7` and before the erase: up to there the
// old application is still held and can be started again. From the erase on
// the run goes to its end, unless the request is raised to abandoning; then
// it ends at its next command, wherever that leaves the luminaire.
//
//   UpgradeWorker worker(registry, index, blocks, info.totalLength, info.crc, progress);
//   bool ok = worker.Run();
class UpgradeWorker {
public:
    // Where the run ended.
    enum class Stage : uint8_t {
        RunState,  // the first `0`
        Enter,     // `7` and the wait for the bootloader
        Identity,  // the bootloader's `v`
        Erase,     // `1` and its status wait
        Write,     // a block's `2` and its status wait (see FailedBlock)
        CheckCrc,  // `5`
        Finish,    // `6`
        Leave,     // `3`
        Restart,   // the wait for the new application
        Confirm,   // `8`
        Done,
    };

    static constexpr int64_t kEnterLimitMs = 5000;
    static constexpr int64_t kEraseLimitMs = 15000;
    static constexpr int64_t kBlockLimitMs = 5000;
    static constexpr int64_t kRestartLimitMs = 15000;
    static constexpr int64_t kEraseSleepMs = 100;
    static constexpr int64_t kWriteSleepMs = 10;
    static constexpr int64_t kStepEveryMs = 500;
    static constexpr int kEnterSteps = 3;
    static constexpr int kEraseSteps = 5;
    static constexpr int kRestartSteps = 5;

    UpgradeWorker(lnk::LuminaireRegistry& registry, int index,
                  std::span<const CFirmwareRecord> blocks, uint32_t totalLength, uint16_t imageCrc,
                  app::Progress& progress,
                  const app::StopRequest& stop = app::StopRequest::Never());

    // True when the new application runs and confirmed itself.
    [[nodiscard]] bool Run();

    Stage Reached() const { return stage_; }
    // The block whose write failed (when Reached() is Write).
    size_t FailedBlock() const { return block_; }
    const FirmwareIdentity& Bootloader() const { return bootloader_; }
    size_t BlocksWritten() const { return written_; }
    // Ended by a stop request before the erase: nothing of the old
    // application was touched.
    bool Stopped() const { return stopped_; }
    // Ended mid-step by an abandoning stop request.
    bool Abandoned() const { return abandoned_; }

private:
    // Steps the bar at most every kStepEveryMs, up to a number of steps;
    // Finish makes up the missing ones.
    class StepBudget {
    public:
        StepBudget(app::Progress& progress, int steps);
        void Tick();
        void Finish();

    private:
        app::Progress& progress_;
        const int steps_;
        int made_ = 0;
        int64_t lastMs_;
    };

    bool Fail(Stage stage);
    // Before a step that may still be left out: true (and the run ends)
    // when a stop was requested.
    bool StopBefore(Stage stage);
    // Between the commands of a step that runs to its end: true (and the
    // run ends) when the stop was raised to abandoning.
    bool Abandon();
    bool WaitForRunState(uint8_t wanted, int64_t limitMs, int steps);
    bool Erase();
    bool WriteBlocks();
    bool WaitReady(int64_t start, int64_t limitMs, uint8_t busyStatus, int64_t sleepMs,
                   StepBudget* steps, bool abandonable);

    lnk::LuminaireRegistry& registry_;
    const int index_;
    const std::span<const CFirmwareRecord> blocks_;
    const uint32_t totalLength_;
    const uint16_t imageCrc_;
    app::Progress& progress_;
    const app::StopRequest& stop_;
    Stage stage_ = Stage::RunState;
    size_t block_ = 0;
    size_t written_ = 0;
    bool stopped_ = false;
    bool abandoned_ = false;
    FirmwareIdentity bootloader_;
};

}  // namespace firmware
