#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/WaitCursor.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// Where an action refuses ("Error - version incompatibility.") or warns
// ("Warning - version incompatibility.\nSome values may be incorrect.") by
// the selection's compatibility level; 0 means no such threshold.
struct Gate {
    int errorBelow = 0;
    int warningBelow = 0;
};

// What an action walked: the luminaires whose step failed (registry
// indices), or nothing at all when it stopped before the walk (no
// selection, refused gate, dialog cancelled).
struct ActionResult {
    bool ran = false;
    std::vector<int> failed;
    bool Succeeded() const { return ran && failed.empty(); }
};

// One run of an action on the luminaire list page: the registry, the
// selected luminaires (registry indices, top row first) and the ports. The
// shared rules of every action live here.
//
//   ActionContext action{registry, page.Selection(), ports};
//   if (!action.RequireAny() || !action.PassGate({2, 4})) return;
struct ActionContext {
    lnk::LuminaireRegistry& registry;
    std::vector<int> selection;
    Ports ports;

    // The selection's compatibility level (4 for none).
    int Level() const;
    // "Select at least one luminaire." when nothing is selected.
    [[nodiscard]] bool RequireAny() const;
    // "Select one luminaire." unless exactly one is selected.
    [[nodiscard]] bool RequireOne() const;
    // Refuses below gate.errorBelow, warns and goes on below gate.warningBelow.
    [[nodiscard]] bool PassGate(Gate gate) const;

    std::string NameOf(int index) const;
    // "You can't execute this operation.\nLuminaire: ...\nLog in and try again."
    void ShowNotLoggedIn(int index) const;
    // A luminaire's non-zero result code, with its class and name.
    void ReportCode(int index, uint16_t code) const;
};

// While an action walks its selection: the page is not idle, so background
// answers don't rewrite rows, and the wait cursor shows.
class WalkScope {
public:
    explicit WalkScope(ListHost& list);
    ~WalkScope();
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    ListHost& list_;
    app::WaitCursor cursor_;
};

}  // namespace ops
