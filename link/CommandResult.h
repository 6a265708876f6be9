#pragma once

#include <cstdint>

namespace lnk {

// The one result shape of every luminaire command wrapper, so callers handle
// each command the same way: the request failed (no usable answer), the
// luminaire refused for lack of a login (answer flag 0x20), or it answered;
// commands that carry a 16-bit result code give it too (0 = done).
//
//   auto r = registry.Login(i, "1234");
//   if (r.Failed()) ...; else if (r.NotLoggedIn()) ...; else if (r.code != 0) ...
struct CommandResult {
    enum class Outcome : uint8_t { Failed, NotLoggedIn, Done };

    Outcome outcome = Outcome::Failed;
    uint16_t code = 0;

    static CommandResult Fail() { return {}; }
    static CommandResult Refused() { return {Outcome::NotLoggedIn, 0}; }
    static CommandResult Done(uint16_t resultCode = 0) { return {Outcome::Done, resultCode}; }

    bool Failed() const { return outcome == Outcome::Failed; }
    bool NotLoggedIn() const { return outcome == Outcome::NotLoggedIn; }
    // Answered, whatever the result code.
    bool Answered() const { return outcome == Outcome::Done; }
    // Answered with result code 0.
    bool Succeeded() const { return outcome == Outcome::Done && code == 0; }
};

// How a wrapper runs its request: whether answer flag 0x20 is tested, and
// the wait-cursor / report-errors choices passed to Request.
struct CommandOptions {
    bool testsLogin = true;
    bool waitCursor = false;
    bool reportErrors = false;
};

}  // namespace lnk
