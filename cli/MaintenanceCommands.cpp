#include "cli/Subcommands.h"

namespace cli {
void AddMaintenanceCommands(CLI::App&, Plan&) {}
}  // namespace cli
