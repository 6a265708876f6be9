/*
 * Carries out the two luminaires-tab actions that put a configuration on luminaires. Setup and
 * Send first check the selection and the compatibility level, then keep the page non-idle through
 * NotIdle. They get a configuration in one of two ways: Setup reads it from the first selected
 * luminaire and edits it, while Send picks it in the send dialog. WriteToSelection then runs Write
 * for each selected luminaire in turn. Each luminaire's failure is collected into a single summary
 * box at the end, while refusals are reported as they happen.
 */
#include "ops/configurations/ConfigurationSendFlow.h"

#include <cmath>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/WaitCursor.h"
#include "config/ConfigTransfer.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/LuminaireErrors.h"
#include "ops/config_editor/ConfigEditorDialog.h"
#include "ops/luminaires/LuminaireGate.h"

namespace ops {

namespace {

void NotLoggedIn(const Ports& ports, const lnk::CCommunicationLuminaire& luminaire) {
    ports.ErrorText(app::FormatMessageId(app::ids::kNotLoggedIn, {luminaire.Name()}));
}

// The outcome of one write command: Failed, NotLoggedIn and a non-zero code
// all fail the luminaire; the latter two are reported here.
bool Written(const lnk::CommandResult& result, const Ports& ports,
             lnk::CCommunicationLuminaire& luminaire, bool codeMarksLink) {
    // A command that failed outright gets no message here. Only a login refusal or a luminaire
    // error code is reported.
    if (result.Failed()) {
        return false;
    }
    if (result.NotLoggedIn()) {
        NotLoggedIn(ports, luminaire);
        return false;
    }
    // Callers pass codeMarksLink as true only for the parameters write. A non-zero code there sets
    // communicationError; a code on a scheduler row is reported but leaves that flag alone.
    if (result.code != 0) {
        ReportLuminaireError(ports.boxes, ports.list.Owner(), result.code, luminaire.Name());
        if (codeMarksLink) {
            luminaire.communicationError = true;
        }
        return false;
    }
    return true;
}

// 0 = Sunday. Day 0 of the count, 1899-12-30, was a Saturday.
int Weekday(const platform::DateTime& value) {
    // floor moves any time of day, and any negative count, to the start of its day. Example: day 0
    // gives (0+6)%7 = 6, Saturday; day 1 gives 0, Sunday; day -8 gives ((-2)%7+7)%7 = 5, Friday.
    const auto day = static_cast<int64_t>(std::floor(value.Days()));
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

// The page is busy for the whole action: background answers don't rewrite
// rows until it is idle again.
class NotIdle {
public:
    // The destructor restores idle on every exit, including the early returns in Setup.
    explicit NotIdle(ListHost& list) : list_(list) { list_.SetIdle(false); }
    ~NotIdle() { list_.SetIdle(true); }
    NotIdle(const NotIdle&) = delete;
    NotIdle& operator=(const NotIdle&) = delete;

private:
    ListHost& list_;
};

bool GateSelection(const std::vector<SelectedLuminaire>& selected, const Ports& ports) {
    if (selected.empty()) {
        ports.Error(app::ids::kSelectAtLeastOneLuminaire);
        return false;
    }
    return true;
}

}  // namespace

bool ConfigurationSendFlow::Write(lnk::LuminaireRegistry& registry, int index,
                                  const config::CLuminaireConfig& cfg, Gate gate,
                                  const Ports& ports, WriteProgress* progress) {
    WriteProgress local;
    // The result is reset at the start, so no flags are left over from a caller's earlier use.
    WriteProgress& got = progress != nullptr ? *progress : local;
    got = WriteProgress{};
    lnk::CCommunicationLuminaire* luminaire = registry.At(index);
    // The gate is consulted only when the luminaire exists. A refusal still counts as a failure:
    // the function returns true.
    const bool refused = luminaire != nullptr && !LuminaireGate::Pass(registry, index, gate, ports,
                                                                      LuminaireGate::Warn::No);
    // A missing or refused luminaire still advances the bar by its full kStepsPerLuminaire, so the
    // bar's total stays right for the luminaires that follow.
    if (luminaire == nullptr || refused) {
        if (luminaire == nullptr) {
            (void)registry.Checked(index);  // says so
        }
        for (int i = 0; i < kStepsPerLuminaire; ++i) {
            ports.list.StepProgress();
        }
        if (refused) {
            luminaire->serviced = false;
            ports.list.RefreshLuminaire(index);
        }
        return true;
    }
    bool failed = false;

    // The factory record is read without messages. A failed read only sets failed; a login refusal
    // and a configuration that needs sensors the luminaire lacks each get their own box.
    const auto factory = registry.ReadFactoryRecord(index, lnk::kSilent);
    if (factory.Failed()) {
        failed = true;
    } else if (factory.NotLoggedIn()) {
        NotLoggedIn(ports, *luminaire);
        failed = true;
    } else if (!cfg.IsCompatible(factory->dlsEnabled, factory->pirEnabled)) {
        ports.ErrorText(
            app::FormatMessageId(app::ids::kNotCompatibleWithFactory, {luminaire->Name()}));
        failed = true;
    }
    // The bar is stepped whether or not an earlier step failed. The main path therefore always
    // makes 3 + SchedulerTable::kRows steps.
    ports.list.StepProgress();

    // A plain stop request is checked only here, before anything is written. Later it can
    // interrupt the sequence only as Abandoning.
    if (!failed && ports.stop.Stopping()) {
        got.stopped = true;
        failed = true;
    }
    if (!failed) {
        failed = !Written(config::WriteParameters(registry, index, cfg), ports, *luminaire, true);
        got.parametersWritten = !failed;
    }
    ports.list.StepProgress();

    // Each row is skipped once anything has failed, yet it still steps the bar. Abandoning is
    // checked before each row, so it can leave the luminaire partly written.
    for (int row = 0; row < config::SchedulerTable::kRows; ++row) {
        if (!failed && ports.stop.Abandoning()) {
            got.abandoned = true;
            failed = true;
        }
        if (!failed) {
            failed = !Written(config::WriteSchedulerRow(registry, index, cfg, row), ports,
                              *luminaire, false);
            got.rowsWritten += failed ? 0 : 1;
        }
        ports.list.StepProgress();
    }

    if (!failed) {
        // The status read only has to answer; its result code is not inspected.
        failed = !registry.ReadStatus(index, lnk::kSilent).Answered();
    }
    ports.list.StepProgress();

    luminaire->serviced = !failed;
    ports.list.RefreshLuminaire(index);
    return failed;
}

bool ConfigurationSendFlow::WriteToSelection(lnk::LuminaireRegistry& registry,
                                             const std::vector<SelectedLuminaire>& selected,
                                             const config::CLuminaireConfig& cfg, Gate gate,
                                             const Ports& ports) {
    // The bar's total is the number of luminaires times kStepsPerLuminaire; for example, 3
    // luminaires give 33 steps.
    ports.list.ShowProgress(static_cast<int>(selected.size()) * kStepsPerLuminaire);
    bool failures = false;
    for (const auto& s : selected) {
        // A stop request is checked before each luminaire. Breaking out leaves the rest untouched
        // and their bar steps unmade, and counts as a failure.
        if (ports.stop.Stopping()) {
            failures = true;
            break;
        }
        // Write is called first so the `|| failures` can't short-circuit it away after an earlier
        // failure.
        failures = Write(registry, s.index, cfg, gate, ports) || failures;
    }
    ports.list.HideProgress();
    return failures;
}

void ConfigurationSendFlow::Setup(lnk::LuminaireRegistry& registry,
                                  const std::vector<SelectedLuminaire>& selected, int level,
                                  config::ConfigLibrary& library, const Ports& ports) {
    if (!GateSelection(selected, ports)) {
        return;
    }
    // The level is compared against the gate's two thresholds: below errorBelow the action
    // refuses, below warningBelow it warns once and goes on.
    if (level < kSetupGate.errorBelow) {
        ports.Error(app::ids::kVersionIncompatible);
        return;
    }
    if (level < kSetupGate.warningBelow) {
        ports.Warning(app::ids::kVersionWarning);
    }

    // The page stays busy from the reading through the editor and the writing, until Setup
    // returns.
    NotIdle busy(ports.list);
    const int first = selected.front().index;
    // Checked gives null for a missing luminaire. The early return still restores idle through
    // busy.
    lnk::CCommunicationLuminaire* luminaire = registry.Checked(first);
    if (luminaire == nullptr) {
        return;
    }
    config::CLuminaireConfig read;
    platform::DateTime clock = platform::DateTime::MakeInvalid();
    lnk::FactoryRecord factory;
    bool failed = false;
    bool refused = false;
    {
        app::WaitCursor wait;
        // Each read runs while nothing has gone wrong; the first refused for
        // the login ends the reading with that message, whichever read it is.
        const auto note = [&](const lnk::CommandResult& r) {
            refused = r.NotLoggedIn();
            failed = r.Failed();
            return !refused && !failed;
        };
        bool going = note(config::ReadParameters(registry, first, read));
        for (int row = 0; row < config::SchedulerTable::kRows && going; ++row) {
            const lnk::CommandResult r = config::ReadSchedulerRow(registry, first, read, row);
            going = note(r);
            // A row that answered with an error code keeps the reading going, and the row's data
            // is kept.
            if (r.Answered() && r.code != 0) {
                // Reported, but the row read is still good enough to edit.
                ReportLuminaireError(ports.boxes, ports.list.Owner(), r.code, luminaire->Name());
            }
        }
        if (going) {
            // When the reply carries no record, factory stays a default FactoryRecord.
            const auto read = registry.ReadFactoryRecord(first, lnk::kSilent);
            going = note(read.result);
            factory = read.value.value_or(lnk::FactoryRecord{});
        }
        if (going) {
            const auto read = registry.ReadClock(first, lnk::kSilent);
            (void)note(read.result);
            clock = read.Answered() ? read->time : clock;
        }
    }
    // A login refusal takes priority over a failure and gets its own message. The row is refreshed
    // in both cases.
    if (refused) {
        NotLoggedIn(ports, *luminaire);
        ports.list.RefreshLuminaire(first);
        return;
    }
    ports.list.RefreshLuminaire(first);
    if (failed) {
        ports.Error(app::ids::kSetupErrors);
        return;
    }

    EditorOptions options;
    options.setupMode = true;
    options.compatibilityLevel = level;
    options.versionMajor = luminaire->VersionMajor();
    options.dlsEnabled = factory.dlsEnabled;
    options.pirEnabled = factory.pirEnabled;
    // Without a valid luminaire clock, the editor starts on day 0, Sunday.
    options.initialWeekday = clock.IsValid() ? Weekday(clock) : 0;
    options.registry = &registry;
    options.luminaireIndex = first;
    ConfigEditorDialog editor(read, library, options);
    // Cancelling the editor ends Setup without writing anything.
    if (!ports.dialogs.EditConfiguration(editor)) {
        return;
    }

    bool failures = false;
    {
        app::WaitCursor wait;
        // Each luminaire is gated with the setup thresholds, so a luminaire whose level is too low
        // is refused and counted as failed.
        failures = WriteToSelection(registry, selected, editor.Result(), kSetupGate, ports);
    }
    if (failures) {
        ports.Error(app::ids::kSetupErrors);
    } else if (ports.Ask(app::ids::kSetupSuccessfulDisconnect)) {
        ports.list.DeselectAll();
    }
}

void ConfigurationSendFlow::Send(lnk::LuminaireRegistry& registry,
                                 const std::vector<SelectedLuminaire>& selected, int level,
                                 config::ConfigLibrary& library, const Ports& ports) {
    if (!GateSelection(selected, ports)) {
        return;
    }
    if (library.Empty()) {
        ports.Error(app::ids::kConfigListEmpty);
        return;
    }
    // Send has no warning threshold, only the refusal.
    if (level < kSendGate.errorBelow) {
        ports.Error(app::ids::kVersionIncompatible);
        return;
    }
    SendConfigurationDialog dialog(library, selected);
    if (!ports.dialogs.AskSendConfiguration(dialog)) {
        return;
    }
    // Unlike Setup, the page goes busy only after the dialog is accepted, because nothing is read
    // from the luminaires beforehand.
    NotIdle busy(ports.list);
    bool failures = false;
    {
        app::WaitCursor wait;
        failures = WriteToSelection(registry, selected, dialog.Result(), kSendGate, ports);
    }
    if (failures) {
        ports.Error(app::ids::kSendConfigErrors);
    } else {
        ports.Information(app::ids::kSendConfigSuccessful);
    }
}

}  // namespace ops
