#pragma once

#include <string>
#include <vector>

namespace cli {

struct CliEnvironment;

// tarvek5-cli: parses the arguments, scans, works on the chosen luminaires
// in parallel and prints one result per luminaire.
//
//   tarvek5-cli status --all --json
//
// Exit status: 0 all went well, 1 some luminaire failed or was not done
// (or nothing could run), 2 a usage error (one line on the error stream),
// 130 the run was stopped (Ctrl-C, SIGTERM, SIGHUP).
class CliApp {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    static constexpr int kExitUsage = 2;
    static constexpr int kExitInterrupted = 130;

    static int Run(const std::vector<std::string>& args, CliEnvironment& environment);
};

}  // namespace cli
