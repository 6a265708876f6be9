#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace lnk {

// The one result shape of every luminaire command wrapper, so callers handle
// each command the same way: the request failed (no usable answer), the
// luminaire refused for lack of a login (answer flag 0x20), or it answered;
// commands that carry a 16-bit result code give it too (0 = done). A failure
// also says whether the user has already been told (the link's
// communication-error box, or the critical error of a bad index), so that a
// flow shows one box, never two or none.
//
//   auto r = registry.Login(i, "1234");
//   if (r.Failed()) ...; else if (r.NotLoggedIn()) ...; else if (r.code != 0) ...
struct CommandResult {
    enum class Outcome : uint8_t { Failed, NotLoggedIn, Done };

    Outcome outcome = Outcome::Failed;
    uint16_t code = 0;
    // Failed only: a message box has already said so.
    bool reported = false;

    static CommandResult Fail(bool reported = false) { return {Outcome::Failed, 0, reported}; }
    static CommandResult Refused() { return {Outcome::NotLoggedIn, 0, false}; }
    static CommandResult Done(uint16_t resultCode = 0) {
        return {Outcome::Done, resultCode, false};
    }

    bool Failed() const { return outcome == Outcome::Failed; }
    bool NotLoggedIn() const { return outcome == Outcome::NotLoggedIn; }
    // Answered, whatever the result code.
    bool Answered() const { return outcome == Outcome::Done; }
    // Answered with result code 0.
    bool Succeeded() const { return outcome == Outcome::Done && code == 0; }
};

// What a read wrapper gives back: its result and the value it read. The
// value is there exactly when the answer was decoded (and, for a command
// whose result code can refuse the read, only with code 0); the luminaire's
// own fields are not the place to fetch it from.
//
//   const auto clock = registry.ReadClock(i, lnk::kWaitCursorAndReport);
//   if (clock.Answered()) Show(clock->time, clock->daylightSaving);
template <typename T>
struct Read {
    CommandResult result;
    std::optional<T> value;

    static Read Of(T read, uint16_t code = 0) {
        return {CommandResult::Done(code), std::move(read)};
    }
    // A result that carries no value (failed, refused, or a refusing code).
    static Read Without(const CommandResult& result) { return {result, std::nullopt}; }

    bool Failed() const { return result.Failed(); }
    bool NotLoggedIn() const { return result.NotLoggedIn(); }
    bool Answered() const { return result.Answered(); }
    bool Succeeded() const { return result.Succeeded(); }
    uint16_t Code() const { return result.code; }
    bool Reported() const { return result.reported; }

    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

// How a request runs on the thread that waits for it: with the wait cursor
// shown, and whether a failed exchange is reported by the link's
// communication-error box. Named at every call site:
//
//   registry.ReadStatus(i, {.waitCursor = true, .reportErrors = true});
//   registry.ReadStatus(i, lnk::kSilent);
struct RequestOptions {
    bool waitCursor = false;
    bool reportErrors = false;
};

inline constexpr RequestOptions kSilent{};
inline constexpr RequestOptions kReportErrors{.waitCursor = false, .reportErrors = true};
inline constexpr RequestOptions kWaitCursorAndReport{.waitCursor = true, .reportErrors = true};

// How a wrapper runs its request: whether answer flag 0x20 is tested, and
// the request's own options.
struct CommandOptions {
    bool testsLogin = true;
    RequestOptions request;
};

// The choice of an asynchronous hand-off: whether a hand-off that fails
// marks the luminaire's communication error.
struct AsyncOptions {
    bool markError = false;
};

}  // namespace lnk
