#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ops {

// Follows the upgrade bar to tell the engineer how many blocks are written
// and about how long the rest will take. The bar's range is the number of
// blocks plus fixed steps for entering the bootloader and erasing (before
// the blocks) and for the restart (after them); the pace of the blocks
// written so far gives the estimate.
//
//   UpgradeEstimate estimate(blocks);
//   estimate.SetRange(range, clock.NowMs());     // as the worker sets it
//   estimate.Step(clock.NowMs());                // each step of the bar
//   bar.SetText(Caption, estimate.Text());
class UpgradeEstimate {
public:
    explicit UpgradeEstimate(int blocks) : blocks_(blocks) {}

    void SetRange(int range, int64_t nowMs);
    void Step(int64_t nowMs);

    int Blocks() const { return blocks_; }
    int BlocksWritten() const;
    // Time left for the blocks not yet written, at the average pace of
    // those written; nothing before the first block is written.
    std::optional<int64_t> RemainingMs() const;
    // "12 of 1200 blocks written, about 3 min 05 s left"; without the time
    // when there is no estimate or nothing is left to write.
    std::string Text() const;

    // Whole seconds as "40 s" or "3 min 05 s" (rounded up: never "0 s"
    // while something is left).
    static std::string DurationText(int64_t ms);

private:
    int BlockStart() const;  // steps made before the first block

    const int blocks_;
    int range_ = 0;
    int position_ = 0;
    std::optional<int64_t> firstBlockMs_;  // when the blocks started
    int64_t lastBlockMs_ = 0;
};

}  // namespace ops
