#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/StopRequest.h"

namespace cli {

// What a run of the command-line program meets outside its arguments: its
// output streams, whether the error stream is a terminal (progress bars),
// how a password is asked without echo, and how the Bluetooth backend is
// installed, where the user's files are. main() binds the real ones; tests
// bind their own.
struct CliEnvironment {
    std::ostream& out;
    std::ostream& err;
    bool terminal = false;
    // Asks for a secret with `prompt`, not echoing it; nothing when there is
    // no one to ask (no terminal) or the input ended.
    std::function<std::optional<std::string>(const std::string& prompt)> askSecret;
    // Installs the backend named on the command line (empty: the one the
    // environment variables choose). False, with the reason, when it can't.
    std::function<bool(const std::string& backend, std::string& error)> installBackend;
    // Chooses the folder of the settings and library (--data-dir, empty: by
    // app::DataFolder's rules). Unset: the working folder.
    std::function<bool(const std::string& chosen, std::string& error)> chooseDataFolder = {};
    // Watches the stop signals (Ctrl-C, SIGTERM, SIGHUP) while the returned
    // guard lives: each raises `stop` one level, and `tell` is then called
    // with the level reached, on a thread of its own. Empty: no signals are
    // watched (a test raises the stop itself).
    std::function<std::shared_ptr<void>(app::StopRequest& stop,
                                        std::function<void(app::StopRequest::Level)> tell)>
        watchSignals = nullptr;
    // The standard input, read for `--password-file -`; none: not readable.
    std::istream* in = nullptr;
};

// Whether the error stream takes cursor movements (progress bars redrawn in
// place): a terminal whose TERM is set and not "dumb" (an editor's shell, a
// serial console).
bool TerminalTakesEscapes(bool isTerminal, const char* term);

// The process's real environment: std::cout/std::cerr/std::cin, a no-echo prompt on
// the controlling terminal, the backend chosen from --backend and the
// TARVEK_* environment variables, the stop signals.
CliEnvironment ProcessEnvironment();

}  // namespace cli
