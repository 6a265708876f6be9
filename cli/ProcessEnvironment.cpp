#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/DataFolder.h"
#include "cli/CliEnvironment.h"
#include "cli/SignalWatcher.h"
#include "sim/BackendSelection.h"

namespace cli {

namespace {

// Echo off on a terminal while alive; the saved settings come back on
// every way out.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd), isTerminal_(tcgetattr(fd, &saved_) == 0) {
        if (isTerminal_) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            quiet.c_lflag |= ECHONL;
            tcsetattr(fd_, TCSAFLUSH, &quiet);
        }
    }
    ~EchoOff() {
        if (isTerminal_) {
            tcsetattr(fd_, TCSAFLUSH, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    const int fd_;
    termios saved_{};
    const bool isTerminal_;
};

// The stop signals are let through only while the prompt waits in ppoll,
// so one that comes is always seen before the next wait.
class StopSignalsBlocked {
public:
    StopSignalsBlocked() {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal : SignalWatcher::kSignals) {
            sigaddset(&signals, signal);
        }
        pthread_sigmask(SIG_BLOCK, &signals, &previous_);
    }
    ~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;
    const sigset_t& Previous() const { return previous_; }

private:
    sigset_t previous_{};
};

// Reads one line from the controlling terminal with echo off. Nothing when
// the input ended or a stop signal came (the run then stops).
std::optional<std::string> AskSecretOnTerminal(const std::string& prompt) {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string line;
    bool ended = false;
    {
        EchoOff echoOff(fd);
        StopSignalsBlocked blocked;
        (void)!write(fd, prompt.data(), prompt.size());
        for (;;) {
            if (SignalWatcher::Caught() > 0) {
                (void)!write(fd, "\n", 1);
                ended = true;
                break;
            }
            pollfd input{fd, POLLIN, 0};
            const int ready = ppoll(&input, 1, nullptr, &blocked.Previous());
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            char c = 0;
            if (ready < 0 || read(fd, &c, 1) <= 0) {
                ended = line.empty();
                break;
            }
            if (c == '\n') {
                break;
            }
            line += c;
        }
    }
    close(fd);
    if (ended) {
        return std::nullopt;
    }
    return line;
}

}  // namespace

bool TerminalTakesEscapes(bool isTerminal, const char* term) {
    return isTerminal && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

CliEnvironment ProcessEnvironment() {
    const bool escapes = TerminalTakesEscapes(isatty(STDERR_FILENO) == 1, std::getenv("TERM"));
    CliEnvironment environment{std::cout,           std::cerr,           escapes,
                               AskSecretOnTerminal, sim::InstallBackend, app::DataFolder::Prepare};
    environment.watchSignals = [](app::StopRequest& stop, SignalWatcher::Tell tell) {
        return std::static_pointer_cast<void>(
            std::make_shared<SignalWatcher>(stop, std::move(tell)));
    };
    environment.in = &std::cin;
    return environment;
}

}  // namespace cli
