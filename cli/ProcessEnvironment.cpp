#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "app/DataFolder.h"
#include "cli/CliEnvironment.h"
#include "sim/BackendSelection.h"

namespace cli {

namespace {

// Reads one line from the controlling terminal with echo off.
std::optional<std::string> AskSecretOnTerminal(const std::string& prompt) {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    termios saved{};
    const bool isTerminal = tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    (void)!write(fd, prompt.data(), prompt.size());
    std::string line;
    bool ended = false;
    char c = 0;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0) {
            ended = line.empty();
            break;
        }
        if (c == '\n') {
            break;
        }
        line += c;
    }
    if (isTerminal) {
        tcsetattr(fd, TCSAFLUSH, &saved);
    }
    close(fd);
    if (ended) {
        return std::nullopt;
    }
    return line;
}

}  // namespace

CliEnvironment ProcessEnvironment() {
    return CliEnvironment{std::cout,           std::cerr,           isatty(STDERR_FILENO) == 1,
                          AskSecretOnTerminal, sim::InstallBackend, app::DataFolder::Prepare};
}

}  // namespace cli
