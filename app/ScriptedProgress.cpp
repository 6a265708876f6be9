/*
 * Records every Progress call in counters and lists guarded by one mutex, and each accessor
 * returns a copy. Cancelled compares the pump and step totals with thresholds set by
 * CancelAfterPumps and CancelAfterSteps, where -1 turns a threshold off. Reset clears the records
 * but keeps the thresholds and openable_, so one script holds across the cases of a table.
 */
#include "app/ScriptedProgress.h"

namespace app {

void ScriptedProgress::CancelAfterPumps(int n) {
    std::lock_guard lock(mutex_);
    cancelAfterPumps_ = n;
}

void ScriptedProgress::CancelAfterSteps(int n) {
    std::lock_guard lock(mutex_);
    cancelAfterSteps_ = n;
}

void ScriptedProgress::Reset() {
    std::lock_guard lock(mutex_);
    opens_ = 0;
    closes_ = 0;
    ranges_.clear();
    steps_ = 0;
    moves_.clear();
    position_ = 0;
    pumps_ = 0;
    cancelChecks_ = 0;
    texts_.clear();
}

bool ScriptedProgress::Open() {
    std::lock_guard lock(mutex_);
    // A refused Open is not counted in opens_.
    if (!openable_) {
        return false;
    }
    ++opens_;
    return true;
}

void ScriptedProgress::SetRange(int upper) {
    std::lock_guard lock(mutex_);
    ranges_.push_back(upper);
    // A new range restarts position_ but keeps steps_ and moves_.
    position_ = 0;
}

void ScriptedProgress::Step(int delta) {
    std::lock_guard lock(mutex_);
    ++steps_;
    moves_.push_back(delta);
    position_ += delta;
}

void ScriptedProgress::SetText(ProgressText field, const std::string& text) {
    std::lock_guard lock(mutex_);
    texts_[field].push_back(text);
}

void ScriptedProgress::Pump() {
    std::lock_guard lock(mutex_);
    ++pumps_;
}

bool ScriptedProgress::Cancelled() {
    std::lock_guard lock(mutex_);
    ++cancelChecks_;
    // With CancelAfterPumps(3), Cancelled turns true after the third Pump and stays true; 0 makes
    // it true at once. The totals count from construction or Reset.
    return (cancelAfterPumps_ >= 0 && pumps_ >= cancelAfterPumps_) ||
           (cancelAfterSteps_ >= 0 && steps_ >= cancelAfterSteps_);
}

void ScriptedProgress::Close() {
    std::lock_guard lock(mutex_);
    // Close is counted even when Open never succeeded.
    ++closes_;
}

bool ScriptedProgress::Opened() const {
    std::lock_guard lock(mutex_);
    return opens_ > 0;
}

bool ScriptedProgress::Closed() const {
    std::lock_guard lock(mutex_);
    return closes_ > 0;
}

int ScriptedProgress::Opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

int ScriptedProgress::Closes() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

std::vector<int> ScriptedProgress::Ranges() const {
    std::lock_guard lock(mutex_);
    return ranges_;
}

int ScriptedProgress::Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

std::vector<int> ScriptedProgress::Moves() const {
    std::lock_guard lock(mutex_);
    return moves_;
}

int ScriptedProgress::Position() const {
    std::lock_guard lock(mutex_);
    return position_;
}

int ScriptedProgress::Pumps() const {
    std::lock_guard lock(mutex_);
    return pumps_;
}

int ScriptedProgress::CancelChecks() const {
    std::lock_guard lock(mutex_);
    return cancelChecks_;
}

std::vector<std::string> ScriptedProgress::Texts(ProgressText field) const {
    std::lock_guard lock(mutex_);
    const auto it = texts_.find(field);
    return it == texts_.end() ? std::vector<std::string>{} : it->second;
}

std::string ScriptedProgress::LastText(ProgressText field) const {
    // The lock is taken only inside Texts; std::mutex is not recursive, so locking here as well
    // would deadlock.
    const auto texts = Texts(field);
    return texts.empty() ? std::string() : texts.back();
}

}  // namespace app
