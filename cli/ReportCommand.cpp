#include "cli/Subcommands.h"

namespace cli {
void AddReportCommand(CLI::App&, Plan&) {}
}  // namespace cli
