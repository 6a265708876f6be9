/*
 * Runs one command-line invocation, from arguments to exit status. Run builds the CLI11 parser
 * from the global options and the subcommand adders, each of which fills a Plan through PlanOf.
 * After parsing it checks the plan, chooses the backend, data folder and library, lets the plan
 * prepare, reads the password, installs the backend, scans, resolves the chosen luminaires and
 * hands them to BatchRunner with the plan's work, then prints a summary. A stop request raised by
 * the watched signals is checked between these steps, and StopText phrases it on the error stream
 * through the progress board. Usage problems return early with one error line and exit status 2.
 */
#include "cli/CliApp.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <fstream>
#include <map>

#include "app/DataFolder.h"
#include "app/SilentProgress.h"
#include "cli/BatchRunner.h"
#include "cli/CliEnvironment.h"
#include "cli/CliMessageBoxes.h"
#include "cli/LuminaireSelection.h"
#include "cli/ProgressBoard.h"
#include "cli/ResultPrinter.h"
#include "cli/ScanWindow.h"
#include "cli/Subcommands.h"
#include "config/ConfigStore.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "platform/Version.h"
#include "sim/BackendSelection.h"

namespace cli {

namespace {

using AddSubcommands = void (*)(CLI::App&, Plan&);

// The program's subcommands, in the order --help lists them.
constexpr std::array<AddSubcommands, 6> kSubcommands{
    AddScanCommands,   AddAccessCommands,      AddOutputCommands,
    AddConfigCommands, AddMaintenanceCommands, AddReportCommand,
};

// The number of single-character edits between two words.
size_t EditDistance(const std::string& a, const std::string& b) {
    // Levenshtein distance kept in a single row: after pass i, row[j] holds the distance from the
    // first i characters of a to the first j of b, and `diagonal` keeps the previous pass's
    // row[j-1] before it is overwritten. Example: "stauts" against "status" gives 2, two
    // substitutions.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            // Deletion, insertion or substitution, whichever is cheapest; the substitution is free
            // when the two characters match.
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// When the arguments name a subcommand that doesn't exist ("stauts",
// "config raed"), the line that says so, with the nearest name or the list
// of names. Nothing when the mistake lies elsewhere.
std::optional<std::string> UnknownSubcommand(CLI::App& app, const std::vector<std::string>& args) {
    // Walks the arguments in command-line order down the subcommand tree: `level` is the command
    // reached so far and `path` its words, each followed by a space, e.g. "config " after
    // "config".
    CLI::App* level = &app;
    std::string path;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& token = args[i];
        // Options are skipped at every level. A known option that takes a value, written without
        // '=', also consumes the next token, so in "--jobs 4" the 4 is not taken for a subcommand
        // name. An unknown option skips only itself.
        if (token.starts_with("-")) {
            const CLI::Option* option = level->get_option_no_throw(token);
            if (option != nullptr && option->get_type_size_max() > 0 &&
                token.find('=') == std::string::npos) {
                ++i;  // its value
            }
            continue;
        }
        const auto subcommands = level->get_subcommands({});
        if (subcommands.empty()) {
            return std::nullopt;  // a leaf: the rest are its positional arguments
        }
        CLI::App* next = nullptr;
        std::string nearest;
        size_t nearestDistance = 3;  // suggest only names within two edits
        std::string names;
        for (CLI::App* sub : subcommands) {
            const std::string& name = sub->get_name();
            if (name == token) {
                next = sub;
                break;
            }
            // Sibling names gathered in declaration order, used only when no name comes close
            // enough to suggest.
            names += (names.empty() ? "" : ", ") + name;
            // A name that starts with the token counts as one edit, so "stat" suggests "status".
            const size_t distance = name.starts_with(token) ? 1 : EditDistance(token, name);
            if (distance < nearestDistance) {
                nearest = name;
                nearestDistance = distance;
            }
        }
        if (next == nullptr) {
            // Example: "config raed" reaches the config level with path "config ", and the text
            // reads: unknown config subcommand "raed"; did you mean "config read"? ("raed" is two
            // edits from "read").
            const std::string what = path.empty() ? "subcommand" : path + "subcommand";
            return "unknown " + what + " \"" + token + "\"" +
                   (nearest.empty() ? "; the subcommands are " + names
                                    : "; did you mean \"" + path + nearest + "\"?");
        }
        level = next;
        path += token + " ";
    }
    // Every token matched a subcommand that still has children, so the parse error lies elsewhere.
    return std::nullopt;
}

// Writes one prefixed line to the error stream and yields the usage exit status, 2.
int UsageError(CliEnvironment& env, const std::string& text) {
    env.err << "tarvek5-cli: " << text << '\n';
    return CliApp::kExitUsage;
}

// The first line of a password file ("-": the standard input), without its
// line end. Nothing, with `error` set, when it can't be read or is blank: an
// empty password would only be refused by every luminaire.
std::optional<std::string> ReadPasswordFile(const std::string& file, CliEnvironment& env,
                                            std::string& error) {
    // With "-", env.in is read. It may be null when the standard input isn't readable, and that
    // case reports the same read error as a file that cannot be opened.
    const bool standardInput = file == "-";
    const std::string what = standardInput ? "the standard input" : "the password file " + file;
    std::ifstream opened;
    if (!standardInput) {
        opened.open(file, std::ios::binary);
    }
    std::istream* in = standardInput ? env.in : &opened;
    std::string line;
    // An empty file fails getline and is reported as unreadable, not as blank.
    if (in == nullptr || !*in || !std::getline(*in, line)) {
        error = "cannot read a password from " + what;
        return std::nullopt;
    }
    // A file with CRLF line ends would otherwise keep the carriage return inside the password.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // Only spaces and tabs count as blank. A password with leading or trailing spaces is kept
    // exactly as written.
    if (line.find_first_not_of(" \t") == std::string::npos) {
        error = "no password on the first line of " + what;
        return std::nullopt;
    }
    return line;
}

// The password of the run: the first line of --password-file, or asked
// without echo. Nothing when none is wanted; `error` set when it can't be had.
std::optional<std::string> ReadPassword(const GlobalOptions& options, bool wanted,
                                        CliEnvironment& env, std::string& error) {
    // A password file is read even when neither --login nor the work asks for a password, so its
    // errors stop the run too.
    if (!options.passwordFile.empty()) {
        return ReadPasswordFile(options.passwordFile, env, error);
    }
    // Without --login, and with a plan that needs no password, nothing is asked and `error` stays
    // empty.
    if (!wanted && !options.login) {
        return std::nullopt;
    }
    std::optional<std::string> secret;
    // With no askSecret bound, `secret` stays empty and the run reports the missing password
    // instead of waiting.
    if (env.askSecret) {
        secret = env.askSecret("Password: ");
    }
    if (!secret) {
        error = "no password: give --password-file or run on a terminal";
    } else if (secret->empty()) {
        error = "no password given";
        secret.reset();
    }
    return secret;
}

int Interrupted(CliEnvironment& env, const std::string& what) {
    // The extra text is appended after a semicolon only when given.
    env.err << "tarvek5-cli: interrupted" << (what.empty() ? "" : "; " + what) << '\n';
    return CliApp::kExitInterrupted;
}

// What the run does about a stop, for the error stream.
std::string StopText(app::StopRequest::Level level, bool scanning, int running, const Plan& plan) {
    // Example: a first Ctrl-C after the scan, with 3 jobs running for a plan whose workNames is
    // "configuration writes", gives "waiting for 3 configuration writes to finish; press Ctrl-C
    // again to abandon them".
    const std::string work =
        std::to_string(running) + " " + (running == 1 ? plan.workName : plan.workNames);
    const char* them = running == 1 ? "it" : "them";
    if (level == app::StopRequest::Level::Abandoning) {
        return running > 0 ? "abandoning " + work + "; press Ctrl-C again to quit at once"
                           : "abandoning";
    }
    // While scanning, no job has started yet, so the running count is left out.
    if (scanning) {
        return "stopping the scan";
    }
    return running > 0 ? "waiting for " + work + " to finish; press Ctrl-C again to abandon " + them
                       : "stopping";
}

}  // namespace

// The Plan lives in a shared_ptr owned by the subcommand's callback, so the options bound to its
// fields stay valid after this returns. The callback copies it into `chosen` only when CLI11 runs
// it, which happens when that subcommand is given. The caller fills work, prepare and the names
// through the returned reference.
Plan& PlanOf(CLI::App& sub, Plan& chosen, bool targets) {
    auto plan = std::make_shared<Plan>();
    if (targets) {
        sub.add_option("luminaires", plan->selection.targets,
                       "Bluetooth addresses or name patterns (\"Main St *\")");
        sub.add_flag("--all", plan->selection.all,
                     "every luminaire in range (seven get a link; the rest are not done)");
    }
    sub.callback([plan, &chosen] { chosen = *plan; });
    return *plan;
}

int CliApp::Run(const std::vector<std::string>& args, CliEnvironment& env) {
    CLI::App cliApp{"Commissioning and service of Tarvek5 LED luminaires from the command line.",
                    "tarvek5-cli"};
    cliApp.set_version_flag("--version", "tarvek5-cli " + platform::ProgramVersion::Text());
    // Exactly one top-level subcommand is required. Fallthrough lets global options such as --json
    // also appear after the subcommand.
    cliApp.require_subcommand(1);
    cliApp.fallthrough();
    GlobalOptions options;
    cliApp
        .add_option("--backend", options.backend,
                    "Bluetooth backend (default: TARVEK_BT_BACKEND, else bluez)")
        ->check(CLI::IsMember({"sim", "tcp", "bluez"}));
    cliApp.add_flag("--demo", options.demo,
                    "work on the emulated demo street, not real luminaires");
    cliApp.add_option("--data-dir", options.dataDir,
                      "folder of Tarvek5.ini and Tarvek5.dat (default: the working folder when "
                      "it holds them, else $XDG_DATA_HOME/tarvek5)");
    // The validator passes on an empty string. A whole number below 1, e.g. "-j 0", is rejected
    // with the message.
    cliApp.add_option("-j,--jobs", options.jobs, "luminaires worked on at once (default: all)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // Not a number at all: the conversion says so.
                long jobs = 0;
                const auto [end, error] =
                    std::from_chars(text.data(), text.data() + text.size(), jobs);
                const bool number = error == std::errc() && end == text.data() + text.size();
                return number && jobs < 1 ? std::string("must be at least 1") : std::string();
            },
            "N"));
    cliApp.add_flag("--json", options.json, "one JSON object per luminaire");
    cliApp.add_flag("-y,--yes", options.yes, "answer Yes to questions");
    cliApp.add_flag("--no-progress", options.noProgress, "no progress bars or lines");
    cliApp.add_flag("--login", options.login, "log in first (asks for the password)");
    cliApp.add_option("--password-file", options.passwordFile,
                      "log in first with the password on this file's first line (-: stdin)");
    cliApp.add_option("--library", options.library,
                      "configuration library file (default: Tarvek5.dat in the data folder)");

    Plan plan;
    // Each adder registers its subcommands and binds them to `plan`, which the chosen leaf's
    // callback overwrites during parsing.
    for (auto add : kSubcommands) {
        add(cliApp, plan);
    }
    try {
        // CLI11's vector overload of parse consumes its arguments from the back, so they are
        // handed over reversed. `args` itself stays in order for UnknownSubcommand.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        cliApp.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive as parse errors carrying the success code. exit prints their
        // text and returns 0.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return cliApp.exit(e, env.out, env.err);  // --help, --version
        }
        // A misspelled subcommand gets a suggestion instead of CLI11's own message.
        if (const auto unknown = UnknownSubcommand(cliApp, args)) {
            return UsageError(env, *unknown);
        }
        return UsageError(env, e.what());
    }
    // No chosen leaf set a work function, so there would be nothing to run.
    if (!plan.work) {
        return UsageError(env, "nothing to do");
    }
    // A plan with defaultAll takes every luminaire when none are named. Any other plan needs
    // addresses, patterns or --all.
    if (!plan.defaultAll && plan.selection.targets.empty() && !plan.selection.all) {
        return UsageError(env, "choose luminaires: addresses, name patterns or --all");
    }
    if (plan.defaultAll && plan.selection.targets.empty()) {
        plan.selection.all = true;
    }

    app::StopRequest stop;
    ProgressBoard board(env.err, env.terminal, !options.noProgress);
    // Both are read by `tell`, which runs on the signal thread, so they are atomics. `running` is
    // handed to BatchRunner through batch.running.
    std::atomic<int> running{0};
    std::atomic<bool> scanning{false};
    auto tell = [&](app::StopRequest::Level level) {
        const std::string text = StopText(level, scanning, running, plan);
        // Printing through board.Above keeps the stop message from being overdrawn by progress
        // lines.
        board.Above([&] { env.err << "tarvek5-cli: " << text << '\n' << std::flush; });
    };
    // Destroyed before what `tell` uses.
    const std::shared_ptr<void> watch =
        env.watchSignals ? env.watchSignals(stop, tell) : std::shared_ptr<void>();

    std::string error;
    // Any refusal of the --demo and --backend combination comes back in `error`, which is checked
    // rather than the returned name.
    const std::string backend = sim::BackendFromOptions(options.demo, options.backend, error);
    if (!error.empty()) {
        return UsageError(env, error);
    }
    if (env.chooseDataFolder && !env.chooseDataFolder(options.dataDir, error)) {
        return UsageError(env, error);
    }
    // The default library path is taken only after the data folder is chosen, so it points into
    // that folder.
    if (options.library.empty()) {
        options.library = app::DataFolder::File(config::kLibraryFileName).string();
    }
    // Preparation, such as loading a planned configuration, runs before the password is asked, so
    // a bad --name or --file fails without a prompt.
    if (plan.prepare && !plan.prepare(options, error)) {
        return UsageError(env, error);
    }
    const auto password = ReadPassword(options, plan.needsPassword, env, error);
    // Checked before `error`: a Ctrl-C during the password prompt ends the run as interrupted, not
    // as a usage error.
    if (stop.Stopping()) {
        return Interrupted(env, "nothing was done");
    }
    if (!error.empty()) {
        return UsageError(env, error);
    }
    // The backend is installed only after every usage check has passed.
    if (env.installBackend && !env.installBackend(backend, error)) {
        return UsageError(env, error);
    }

    CliMessageBoxes boxes(env.err, options.yes);
    lnk::LuminaireRegistry registry(boxes);
    // A scan that cannot start is not a usage error, so the run exits with status 1.
    if (!registry.StartScanThread(nullptr)) {
        env.err << "tarvek5-cli: the scan could not start\n";
        return kExitFailed;
    }
    if (!plan.selection.all) {
        // The links go to the luminaires named, so any of them can be reached.
        registry.SetConnectChoice(
            [&plan](const lnk::CCommunicationLuminaire& lum) { return plan.selection.Wants(lum); });
    }
    ScanWindow scanWindow(env.err, env.terminal && !options.noProgress, stop);
    // While `scanning` is set, a stop is phrased as stopping the scan.
    scanning = true;
    registry.Scan(scanWindow);
    scanning = false;
    if (stop.Stopping()) {
        return Interrupted(env, "stopped during the scan; nothing was done");
    }
    if (!registry.RadioFound()) {
        return kExitFailed;  // the scan has said so
    }
    // Resolve splits the selection into indices to work on and indices left out. On failure its
    // reason is printed and the run exits 1.
    const auto chosen = plan.selection.Resolve(registry, error);
    if (!chosen) {
        env.err << "tarvek5-cli: " << error << '\n';
        return kExitFailed;
    }

    ResultPrinter printer(env.out, options.json, sim::OnDemoStreet());
    auto print = [&](const LuminaireResult& result) {
        board.Above([&] { printer.PrintOne(result); });
    };
    std::map<int, LuminaireResult> byIndex;
    // Left-out luminaires are printed at once as not done. byIndex collects every result keyed by
    // registry index.
    for (const int index : chosen->leftOut) {
        byIndex[index] = LuminaireSelection::LeftOut(*registry.At(index));
        print(byIndex[index]);
    }

    RunContext context{registry, boxes, board, options, password, stop};
    // When the work itself needs the password, it gets it through the context. The separate login
    // step runs only for a password the work doesn't need, e.g. one asked because of --login.
    const bool logsIn = password.has_value() && !plan.needsPassword;
    BatchRunner::Options batch;
    batch.jobs = options.jobs;
    batch.stop = &stop;
    batch.done = print;
    batch.running = &running;
    auto worked =
        BatchRunner::Run(registry, chosen->work, batch, [&](int index, LuminaireResult& result) {
            // A failed login returns with whatever LogIn recorded in `result`, and the work is
            // skipped.
            if (logsIn && !LogIn(context, index, result)) {
                return;
            }
            // A stop raised during the login still leaves the luminaire untouched, so it is
            // reported as not done.
            if (logsIn && stop.Stopping()) {
                result.NotDone("the run was stopped after the login");
                return;
            }
            plan.work(context, index, result);
        });
    // BatchRunner's results line up with chosen->work by position.
    for (size_t i = 0; i < worked.size(); ++i) {
        byIndex[chosen->work[i]] = std::move(worked[i]);
    }
    std::vector<LuminaireResult> results;  // registry order
    // std::map iterates by ascending index, so results come out in registry order, whatever order
    // the jobs finished in.
    for (auto& [index, result] : byIndex) {
        results.push_back(std::move(result));
    }

    bool finished = true;
    // A finish failure prints its reason but still lets the summary print; its only other effect
    // is exit status 1.
    if (plan.finish && !plan.finish(context, results, error)) {
        env.err << "tarvek5-cli: " << error << '\n';
        finished = false;
    }
    // Read once, so the message printed and the exit status agree even if a signal arrives in
    // between.
    const bool interrupted = stop.Stopping();
    board.Above([&] {
        printer.PrintSummary(results, plan.notDoneName);
        for (const auto& result : results) {
            // Luminaires abandoned mid-step get their warning on the error stream after the
            // summary.
            if (!result.leftMidStep.empty()) {
                env.err << "tarvek5-cli: " << result.name << ": " << result.leftMidStep << '\n';
            }
        }
        if (interrupted) {
            (void)Interrupted(env, "");
        }
    });
    // An interrupted run exits 130 even when every result was OK.
    if (interrupted) {
        return kExitInterrupted;
    }
    return finished && ResultPrinter::AllOk(results) ? kExitOk : kExitFailed;
}

}  // namespace cli
