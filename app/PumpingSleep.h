#pragma once

#include <cstdint>

namespace platform {
class Clock;
}

namespace app {

class Progress;

// A pause of a procedure that runs on the user-interface thread: `ms` on
// `clock`, in slices of at most platform::UiPump::kSliceMs with the
// window pumped between them, so that it paints, its timers run and its
// Cancel is seen during the pause as well.
//
//   app::PumpingSleep(clock, kPollIntervalMs, bar);
void PumpingSleep(platform::Clock& clock, int64_t ms, Progress& window);

}  // namespace app
