/*
 * Runs CliApp on the arguments after the program name and the process environment.
 */
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/CliEnvironment.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto environment = cli::ProcessEnvironment();
    return cli::CliApp::Run(args, environment);
}
