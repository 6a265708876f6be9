#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/Progress.h"

namespace app {

// A progress window for tests: records what it was told and presses cancel
// when the script says so.
//
//   app::ScriptedProgress window;
//   window.CancelAfterPumps(3);
//   registry.Rescan(window);
//   EXPECT_TRUE(window.Closed());
class ScriptedProgress final : public Progress {
public:
    // Open() answers `openable`.
    explicit ScriptedProgress(bool openable = true) : openable_(openable) {}

    // Cancelled() turns true once Pump() has run n times (0: at once).
    void CancelAfterPumps(int n);
    // Cancelled() turns true once the bar has been stepped n times.
    void CancelAfterSteps(int n);
    // Forgets what it was told (not the script), for the next case of a table.
    void Reset();

    bool Open() override;
    void SetRange(int upper) override;
    void Step(int delta) override;
    void SetText(ProgressText field, const std::string& text) override;
    void Pump() override;
    bool Cancelled() override;
    void Close() override;

    bool Opened() const;
    bool Closed() const;
    int Opens() const;
    int Closes() const;
    // Every range set, in order.
    std::vector<int> Ranges() const;
    // Step() calls, and the bar's position (sum of deltas since the last range).
    int Steps() const;
    // The delta of every Step() call, in order.
    std::vector<int> Moves() const;
    int Position() const;
    int Pumps() const;
    int CancelChecks() const;
    // Every text set for a field, in order.
    std::vector<std::string> Texts(ProgressText field) const;
    std::string LastText(ProgressText field) const;

private:
    mutable std::mutex mutex_;
    bool openable_;
    int opens_ = 0;
    int closes_ = 0;
    std::vector<int> ranges_;
    int steps_ = 0;
    std::vector<int> moves_;
    int position_ = 0;
    int pumps_ = 0;
    int cancelChecks_ = 0;
    int cancelAfterPumps_ = -1;
    int cancelAfterSteps_ = -1;
    std::map<ProgressText, std::vector<std::string>> texts_;
};

}  // namespace app
