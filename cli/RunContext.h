#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/StopRequest.h"
#include "cli/LuminaireResult.h"
#include "cli/LuminaireSelection.h"

namespace app {
class MessageBoxService;
class Progress;
}  // namespace app
namespace lnk {
class LuminaireRegistry;
}

namespace cli {

class ProgressBoard;

// The options every subcommand shares.
struct GlobalOptions {
    std::string backend;  // sim, tcp, bluez; empty: from the environment
    bool demo = false;    // the emulated demo street (backend sim)
    std::string dataDir;  // folder of the settings and library; empty: by the rules
    int jobs = 0;         // luminaires worked on at once; 0: all chosen
    bool json = false;
    bool yes = false;          // answer Yes to the flows' questions
    bool noProgress = false;   // no progress bars or lines
    bool login = false;        // log in before the work (password asked)
    std::string passwordFile;  // log in before the work with this file's password
    std::string library;       // empty until the run fills in the data folder's library
};

// What a subcommand's work meets while it runs: the scanned registry, the
// boxes, the progress bars, the password given for the run and the run's
// stop request (Ctrl-C), which the flows read between luminaire commands.
struct RunContext {
    lnk::LuminaireRegistry& registry;
    app::MessageBoxService& boxes;
    ProgressBoard& progress;
    const GlobalOptions& options;
    std::optional<std::string> password;
    const app::StopRequest& stop = app::StopRequest::Never();

    // A progress bar for the luminaire at `index`, labelled with its name.
    std::unique_ptr<app::Progress> Bar(int index) const;
};

// One parsed subcommand: which luminaires it works on by default, what it
// checks before the scan, the work per luminaire (run in parallel) and what
// it does with all results at the end.
struct Plan {
    bool defaultAll = false;     // no target given: every luminaire in range
    bool needsPassword = false;  // asks for a password even without --login
    // What the work on one luminaire is called when a stop waits for it
    // ("waiting for 3 upgrades to finish").
    std::string workName = "luminaire";
    std::string workNames = "luminaires";
    // What the summary calls a luminaire it did nothing on.
    std::string notDoneName = "not done";
    LuminaireSelection selection;  // filled from the positional targets
    // Before anything touches the air: read the files the command needs.
    // False with a one-line reason stops the run as a usage error.
    std::function<bool(const GlobalOptions&, std::string& error)> prepare;
    std::function<void(RunContext&, int index, LuminaireResult&)> work;
    // After every luminaire is done (the report's files). False with a
    // reason fails the run.
    std::function<bool(RunContext&, std::vector<LuminaireResult>&, std::string& error)> finish;
};

}  // namespace cli
