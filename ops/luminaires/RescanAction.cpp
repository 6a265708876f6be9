/*
 * Rescans for luminaires. Run first clears every luminaire's selection and signal, empties the
 * list and marks it busy, then runs the registry scan. Only a completed scan reloads status and
 * names, rebuilds the rows and clears busy. LoadConnected is also used by the initial load.
 */
#include "ops/luminaires/RescanAction.h"

#include <string>

#include "app/StringIds.h"
#include "app/WaitCursor.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"

namespace ops {

namespace {
// The rescan window's bar runs 0..100 and starts again when full.
constexpr int kScanWindowRange = 100;
}  // namespace

bool RescanAction::Run(lnk::LuminaireRegistry& registry, const Ports& ports) {
    // With an empty list there is nothing to lose, so the question is skipped.
    if (ports.list.RowCount() > 0 && !ports.Ask(app::ids::kRescanQuestion)) {
        return false;
    }
    // ClearRows drops rows without syncing the registry, so flags and signals are stopped here
    // first; otherwise luminaires could keep signalling with no row to deselect them.
    for (int i = 0; i < registry.Count(); ++i) {
        lnk::CCommunicationLuminaire* lum = registry.At(i);
        if (lum->selected) {
            lum->selected = false;
            (void)registry.SelectionSignal(i, lnk::LuminaireRegistry::Signal::Stop, lnk::kSilent);
        }
    }
    ports.list.ClearRows();
    ports.list.UpdateControls();
    ports.list.SetBusy(true);

    const auto window = ports.progress.Make(ProgressWindowKind::Scan);
    window->SetRange(kScanWindowRange);
    // On cancel the page stays busy and empty, so polling stays off until a later scan completes.
    if (!registry.Rescan(*window)) {
        ports.list.UpdateControls();
        return false;
    }
    LoadConnected(registry);
    ports.list.RebuildRows();
    ports.list.UpdateControls();
    ports.list.SetBusy(false);
    return true;
}

void RescanAction::LoadConnected(lnk::LuminaireRegistry& registry) {
    app::WaitCursor cursor;
    for (int i = 0; i < registry.Count(); ++i) {
        lnk::CCommunicationLuminaire* lum = registry.At(i);
        // A bootloader knows neither command: asking would only mark its
        // link failed, and its row shows "BOOT" without them.
        if (!lum->connectedInScan || lum->bootloader ||
            !registry.ReadStatus(i, lnk::kSilent).Answered()) {
            continue;
        }
        const auto name = registry.ReadName(i, lnk::kSilent);
        if (name.Answered()) {
            lum->SetName(name->name);
        }
    }
}

}  // namespace ops
