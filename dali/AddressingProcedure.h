#pragma once

#include <cstdint>

#include "app/MessageBoxService.h"
#include "app/Progress.h"

namespace lnk {
class LuminaireRegistry;
}

namespace dali {

// The luminaire addresses its DALI drivers on its own once started; this
// follows it: `D` with the expected number of drivers, then `p` every 50 ms
// (plus the transaction time) until it finishes, fails or runs out of time,
// and tells the user the outcome. Waits and the time limit use
// platform::Clock::Current().
//
// `display` is the dialog's progress bar (range 0..1000): opened when the
// procedure starts (the dialog then takes no input), pumped between polls,
// closed at the end.
//
//   AddressingProcedure procedure(registry, index, dialogBar);
//   if (procedure.Run(chosenCount).outcome == AddressingProcedure::Outcome::Succeeded)
//       close the dialog with OK;  // otherwise it stays open for another try
class AddressingProcedure {
public:
    static constexpr int64_t kPollIntervalMs = 50;
    // Measured from the start, the time of `D` included.
    static constexpr int64_t kTimeLimitMs = 120000;
    static constexpr uint16_t kFinished = 1000;
    // The result code while nothing has said the procedure succeeded.
    static constexpr uint16_t kNotYetSuccessful = 1;

    enum class Outcome : uint8_t {
        Succeeded,      // finished with code 0
        RequestFailed,  // `D` or `p` got no usable answer; the link reported it
        NotLoggedIn,    // `D` refused
        Error,          // the luminaire reported a result code
        TimedOut,
    };
    struct Result {
        Outcome outcome = Outcome::RequestFailed;
        uint16_t code = kNotYetSuccessful;  // 0 only on success
    };

    AddressingProcedure(lnk::LuminaireRegistry& registry, int index, app::Progress& display,
                        app::OwnerWindow owner = app::kNoOwner);

    // "OK" pressed with the chosen number of drivers (1..7).
    Result Run(uint8_t driverCount);

private:
    Result Poll(uint8_t driverCount, int64_t startMs);
    void ShowId(uint32_t id, app::MessageIcon icon);

    lnk::LuminaireRegistry& registry_;
    const int index_;
    app::Progress& display_;
    const app::OwnerWindow owner_;
};

}  // namespace dali
