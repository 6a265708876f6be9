#pragma once

#include <vector>

#include "config/CLuminaireConfig.h"
#include "config/ConfigLibrary.h"
#include "ops/configurations/SendConfigurationDialog.h"
#include "ops/luminaires/GateTable.h"
#include "ops/ports/Ports.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// "Setup luminaire(s)" and "Send configuration" of the luminaires tab: a
// configuration, edited from the first selected luminaire's own or chosen
// from the library, written to every selected luminaire under the page's
// progress bar (11 steps a luminaire), with one summary at the end. A
// luminaire that fails is marked not serviced and never stops the others;
// refusals (no login, missing sensors, luminaire error codes) get their own
// boxes as they happen.
//
//   ConfigurationSendFlow::Send(registry, selected, level, library, ports);
class ConfigurationSendFlow {
public:
    static constexpr int kStepsPerLuminaire = 11;
    // Setup refuses below 2 and warns at 2; send refuses below 3.
    static constexpr Gate kSetupGate = GateOf(GatedAction::SetupConfiguration);
    static constexpr Gate kSendGate = GateOf(GatedAction::SendConfiguration);

    // "Setup luminaire(s)": reads the first selected luminaire's
    // configuration, opens the editor in set-up mode on it and writes the
    // result to every selected luminaire. On success offers to deselect them.
    static void Setup(lnk::LuminaireRegistry& registry,
                      const std::vector<SelectedLuminaire>& selected, int level,
                      config::ConfigLibrary& library, const Ports& ports);

    // "Send configuration": a configuration chosen in the send dialog,
    // written to every selected luminaire.
    static void Send(lnk::LuminaireRegistry& registry,
                     const std::vector<SelectedLuminaire>& selected, int level,
                     config::ConfigLibrary& library, const Ports& ports);

    // How far one luminaire's write sequence got on a stop request.
    struct WriteProgress {
        bool stopped = false;    // stopped before anything was written
        bool abandoned = false;  // left mid-sequence: some of it is written
        bool parametersWritten = false;
        int rowsWritten = 0;  // scheduler rows
    };

    // The write sequence for every selected luminaire, top to bottom, under
    // the page's bar. True when any luminaire failed; after a stop request
    // no further luminaire is started (and that counts as failed).
    static bool WriteToSelection(lnk::LuminaireRegistry& registry,
                                 const std::vector<SelectedLuminaire>& selected,
                                 const config::CLuminaireConfig& cfg, Gate gate,
                                 const Ports& ports);

    // The write sequence for one luminaire: the action's gate for its
    // firmware (refused: "Error - version incompatibility.", nothing sent;
    // warnings are the action's, given once before), factory record and
    // compatibility, parameters, the eight scheduler rows, status. Marks it
    // serviced or not and refreshes its row. True when it failed. A stop
    // request is read before the parameters are written; once they are, the
    // rows follow unless the request is raised to abandoning, so the
    // luminaire keeps either its whole old configuration or the whole new
    // one. `progress`, when given, tells how far it got.
    static bool Write(lnk::LuminaireRegistry& registry, int index,
                      const config::CLuminaireConfig& cfg, Gate gate, const Ports& ports,
                      WriteProgress* progress = nullptr);
};

}  // namespace ops
