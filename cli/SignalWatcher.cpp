/*
 * Routes SIGINT, SIGTERM and SIGHUP through a handler that raises the shared stop request and
 * writes the level reached as one byte to a self-pipe. The Watch thread reads those bytes and
 * calls tell outside signal context. The handler reaches the watcher only through the file-scope
 * atomics. The constructor sets them before installing the handler, and the destructor clears them
 * after restoring the previous actions.
 */
#include "cli/SignalWatcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace cli {

namespace {

std::atomic<app::StopRequest*> gStop{nullptr};
std::atomic<int> gWriteFd{-1};
std::atomic<int> gCaught{0};
static_assert(std::atomic<app::StopRequest*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

constexpr char kQuit = 0;  // the byte that ends the watching thread
constexpr int kExitInterrupted = 130;

struct sigaction gPrevious[3];

// Async-signal-safe: atomics, write and _exit only.
void OnSignal(int) {
    const int savedErrno = errno;
    // The count includes this signal: the first two raise the stop, and the third exits at once
    // with 130.
    const int caught = gCaught.fetch_add(1) + 1;
    if (caught > 2) {
        _exit(kExitInterrupted);
    }
    app::StopRequest* stop = gStop.load();
    const auto level = stop != nullptr ? stop->Raise() : app::StopRequest::Level::Stopping;
    const char byte = static_cast<char>(static_cast<int>(level));
    const int fd = gWriteFd.load();
    if (fd >= 0) {
        (void)!write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

const int SignalWatcher::kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

SignalWatcher::SignalWatcher(app::StopRequest& stop, Tell tell) : tell_(std::move(tell)) {
    // Without a pipe both ends are -1: no thread starts and the handler writes nothing, but
    // signals still raise the stop.
    if (pipe2(pipe_, O_CLOEXEC) != 0) {
        pipe_[0] = pipe_[1] = -1;
    }
    gCaught = 0;
    gStop = &stop;
    gWriteFd = pipe_[1];
    if (pipe_[0] >= 0) {
        // The thread takes no signal itself, so they interrupt the main
        // thread's waits (a password prompt).
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        // A new thread inherits the mask in force when it is created, so everything is blocked
        // just for its creation and the caller's mask is restored right after.
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        thread_ = std::thread([this] { Watch(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR
    for (size_t i = 0; i < 3; ++i) {
        sigaction(kSignals[i], &action, &gPrevious[i]);
    }
}

SignalWatcher::~SignalWatcher() {
    for (size_t i = 0; i < 3; ++i) {
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
    gWriteFd = -1;
    gStop = nullptr;
    if (thread_.joinable()) {
        // The quit byte wakes the blocked read; the handler is already gone and gWriteFd cleared,
        // so no level byte follows it.
        const char quit = kQuit;
        (void)!write(pipe_[1], &quit, 1);
        thread_.join();
    }
    for (int fd : pipe_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

int SignalWatcher::Caught() {
    return gCaught.load();
}

void SignalWatcher::Watch() {
    for (;;) {
        char byte = kQuit;
        const ssize_t n = read(pipe_[0], &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file, a read error or the quit byte ends the thread.
        if (n <= 0 || byte == kQuit) {
            return;
        }
        if (tell_) {
            tell_(static_cast<app::StopRequest::Level>(byte));
        }
    }
}

}  // namespace cli
