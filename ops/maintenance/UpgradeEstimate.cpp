/*
 * Turns the upgrade bar's position into a count of blocks written and an estimate of the time
 * left. SetRange fixes the total number of steps and resets the position. BlockStart is the range
 * minus the blocks and the worker's restart steps: positions up to it are bootloader entry and
 * erase, and the next blocks_ positions are blocks. Step records when the first block started and
 * when the latest block was counted. RemainingMs scales the time per block to those still left,
 * and Text formats it.
 */
#include "ops/maintenance/UpgradeEstimate.h"

#include <algorithm>
#include <cstdio>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "firmware/UpgradeWorker.h"

namespace ops {

void UpgradeEstimate::SetRange(int range, int64_t nowMs) {
    range_ = range;
    position_ = 0;
    firstBlockMs_.reset();
    // When the range leaves no steps before the blocks, the blocks are timed from SetRange itself.
    if (BlockStart() == 0) {
        firstBlockMs_ = nowMs;
    }
}

void UpgradeEstimate::Step(int64_t nowMs) {
    const int before = BlocksWritten();
    ++position_;
    // For example, with BlockStart 6 the sixth step ends the erase, and the seventh makes
    // BlocksWritten 1.
    if (position_ == BlockStart()) {
        firstBlockMs_ = nowMs;  // erase done: the first block goes out now
    }
    if (BlocksWritten() != before) {
        lastBlockMs_ = nowMs;
    }
}

int UpgradeEstimate::BlockStart() const {
    return std::max(0, range_ - blocks_ - firmware::UpgradeWorker::kRestartSteps);
}

int UpgradeEstimate::BlocksWritten() const {
    if (range_ == 0) {
        return 0;
    }
    // The clamp keeps restart steps from counting past blocks_, and erase steps from counting as
    // negative.
    return std::clamp(position_ - BlockStart(), 0, blocks_);
}

std::optional<int64_t> UpgradeEstimate::RemainingMs() const {
    const int written = BlocksWritten();
    if (!firstBlockMs_ || written == 0) {
        return std::nullopt;
    }
    const int64_t spent = std::max<int64_t>(0, lastBlockMs_ - *firstBlockMs_);
    // For example, 100 blocks written over 50000 ms with 1200 in the image give 50000 * 1100 / 100
    // = 550000 ms; the integer division truncates.
    return spent * (blocks_ - written) / written;
}

std::string UpgradeEstimate::Text() const {
    const int written = BlocksWritten();
    const auto remaining = RemainingMs();
    if (!remaining || written >= blocks_) {
        return app::FormatMessageId(app::ids::kUpgradeBlocks, {written, blocks_});
    }
    return app::FormatMessageId(app::ids::kUpgradeBlocksTimeLeft,
                                {written, blocks_, DurationText(*remaining)});
}

std::string UpgradeEstimate::DurationText(int64_t ms) {
    // Rounds up: 0 or 1 ms gives "1 s", and 61000 ms gives 61 s, shown as "1 min 01 s".
    const int64_t seconds = std::max<int64_t>(1, (ms + 999) / 1000);
    char text[48];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(seconds));
    } else {
        std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

}  // namespace ops
