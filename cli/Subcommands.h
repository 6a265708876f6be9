#pragma once

#include <CLI/CLI.hpp>

#include "cli/RunContext.h"

namespace cli {

// Each adds its subcommand(s) to the program; the one the user names
// fills `plan` when the arguments are parsed.
void AddScanCommands(CLI::App& app, Plan& plan);         // scan, status
void AddAccessCommands(CLI::App& app, Plan& plan);       // login, name, clock
void AddOutputCommands(CLI::App& app, Plan& plan);       // blink, force
void AddConfigCommands(CLI::App& app, Plan& plan);       // config read|write|diff
void AddMaintenanceCommands(CLI::App& app, Plan& plan);  // upgrade, dali, service-file
void AddReportCommand(CLI::App& app, Plan& plan);        // report

// The plan of subcommand `sub`, handed over to `chosen` when the user
// names it; with `targets`, its positional luminaire targets and --all.
Plan& PlanOf(CLI::App& sub, Plan& chosen, bool targets = true);

// Logs the luminaire in with the run's password before other work. False
// (the luminaire failed, with the reason) when it is not logged in after.
bool LogIn(RunContext& context, int index, LuminaireResult& result);

}  // namespace cli
