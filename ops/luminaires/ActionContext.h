#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/WaitCursor.h"
#include "ops/dialogs/Refusal.h"
#include "ops/luminaires/GateTable.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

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
    // Set once the selection's gate has run (and warned, where it does):
    // the walk then only re-checks each luminaire's refusal.
    mutable bool selectionGated = false;

    // The selection's compatibility level (4 for none).
    int Level() const;
    // One luminaire's level (0 for a bad index).
    int LevelOf(int index) const;
    // "Select at least one luminaire." when nothing is selected.
    [[nodiscard]] bool RequireAny() const;
    // "Select one luminaire." unless exactly one is selected.
    [[nodiscard]] bool RequireOne() const;
    // Refuses below gate.errorBelow, warns and goes on below gate.warningBelow.
    [[nodiscard]] bool PassGate(Gate gate) const;
    // The gate for one luminaire of the walk, so an action's walk can't be
    // reached without it: refuses it (error box) below gate.errorBelow;
    // warns below gate.warningBelow unless the selection's gate already did.
    [[nodiscard]] bool PassGateFor(int index, Gate gate) const;

    // A dialog's rule met again in the walk: shows the refusal (error box)
    // and says true when there is one.
    [[nodiscard]] bool Refused(const std::optional<Refusal>& refusal) const;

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
