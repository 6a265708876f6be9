/*
 * Holds the rules every luminaire action shares: selection checks, compatibility gates, showing
 * refusals and luminaire errors through the ports, and the walk scope that keeps the list busy.
 * PassGate should run before the walk, so that PassGateFor knows the selection's warning was
 * already shown.
 */
#include "ops/luminaires/ActionContext.h"

#include <array>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/WaitCursor.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/LuminaireErrors.h"
#include "ops/luminaires/Compatibility.h"
#include "ops/luminaires/LuminaireGate.h"

namespace ops {

int ActionContext::Level() const {
    return Compatibility::OfSelection(registry, selection);
}

int ActionContext::LevelOf(int index) const {
    // A one-element array lets the selection's rule rate a single index, so a bad index gets 0
    // there too.
    const std::array<int, 1> one{index};
    return Compatibility::OfSelection(registry, one);
}

bool ActionContext::Refused(const std::optional<Refusal>& refusal) const {
    if (refusal) {
        ports.ErrorText(refusal->message);
    }
    return refusal.has_value();
}

bool ActionContext::RequireAny() const {
    if (selection.empty()) {
        ports.Error(app::ids::kSelectAtLeastOneLuminaire);
        return false;
    }
    return true;
}

bool ActionContext::RequireOne() const {
    if (selection.size() != 1) {
        ports.Error(app::ids::kSelectOneLuminaire);
        return false;
    }
    return true;
}

bool ActionContext::PassGate(Gate gate) const {
    // Set even when the gate refuses; from then on PassGateFor refuses but no longer warns.
    selectionGated = true;
    const int level = Level();
    if (level < gate.errorBelow) {
        ports.Error(app::ids::kVersionIncompatible);
        return false;
    }
    // Example with gate {2, 3}: level 1 refuses, level 2 warns and goes on, and level 3 or 4
    // passes silently.
    if (level < gate.warningBelow) {
        ports.Warning(app::ids::kVersionWarning);
    }
    return true;
}

bool ActionContext::PassGateFor(int index, Gate gate) const {
    const auto warn = selectionGated ? LuminaireGate::Warn::No : LuminaireGate::Warn::Yes;
    return LuminaireGate::Pass(registry, index, gate, ports, warn);
}

std::string ActionContext::NameOf(int index) const {
    const lnk::CCommunicationLuminaire* lum = registry.At(index);
    // A bad index gives an empty name in the messages.
    return lum != nullptr ? lum->Name() : std::string();
}

void ActionContext::ShowNotLoggedIn(int index) const {
    ports.ErrorText(app::FormatMessageId(app::ids::kNotLoggedIn, {NameOf(index)}));
}

void ActionContext::ReportCode(int index, uint16_t code) const {
    ReportLuminaireError(ports.boxes, ports.list.Owner(), code, NameOf(index));
}

WalkScope::WalkScope(ListHost& list) : list_(list) {
    list_.SetIdle(false);
}

// Runs on every exit from the walk's block, an exception included, so the page becomes idle again.
WalkScope::~WalkScope() {
    list_.SetIdle(true);
}

}  // namespace ops
