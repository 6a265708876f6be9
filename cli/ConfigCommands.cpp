#include "cli/Subcommands.h"

namespace cli {
void AddConfigCommands(CLI::App&, Plan&) {}
}  // namespace cli
