#include "dali/AddressingProcedure.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/MessageFormat.h"
#include "app/PumpingSleep.h"
#include "app/StringIds.h"
#include "app/WaitCursor.h"
#include "dali/AddressingCommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "platform/Clock.h"

namespace dali {

AddressingProcedure::AddressingProcedure(lnk::LuminaireRegistry& registry, int index,
                                         app::Progress& display, app::OwnerWindow owner)
    : registry_(registry), index_(index), display_(display), owner_(owner) {}

AddressingProcedure::Result AddressingProcedure::Run(uint8_t driverCount) {
    platform::Clock& clock = platform::Clock::Current();
    const int64_t startMs = clock.NowMs();
    display_.SetRange(kFinished);
    if (!display_.Open()) {
        ShowId(app::ids::kCriticalError, app::MessageIcon::Error);
        return {};
    }

    // The hourglass stays up while the drivers are addressed; it steps aside
    // for any box shown meanwhile and is gone before the closing one.
    auto busy = std::make_unique<app::WaitCursor>();
    const lnk::CommandResult start = StartAddressing(registry_, index_, driverCount);
    Result result;
    if (start.NotLoggedIn()) {
        display_.Close();
        busy.reset();
        const lnk::CCommunicationLuminaire* luminaire = registry_.At(index_);
        const std::string name = luminaire != nullptr ? luminaire->Name() : std::string();
        registry_.Boxes().ShowText(owner_, app::FormatMessageId(app::ids::kNotLoggedIn, {name}),
                                   app::MessageIcon::Error);
        result.outcome = Outcome::NotLoggedIn;
        return result;
    }
    if (start.Answered()) {
        result = Poll(driverCount, startMs);
    }
    busy.reset();
    display_.Close();
    if (result.outcome == Outcome::Succeeded) {
        ShowId(app::ids::kAddressingSuccessful, app::MessageIcon::Information);
    }
    return result;
}

AddressingProcedure::Result AddressingProcedure::Poll(uint8_t driverCount, int64_t startMs) {
    platform::Clock& clock = platform::Clock::Current();
    uint16_t code = kNotYetSuccessful;
    int shown = 0;
    for (;;) {
        const auto progress = QueryProgress(registry_, index_);
        if (progress.Failed()) {
            // Whatever an earlier answer said, the procedure did not end well
            // as far as we know.
            return {Outcome::RequestFailed, kNotYetSuccessful};
        }
        // A refused query leaves the code and the bar as they were; before
        // any answer that is "not yet successful".
        if (progress.Answered()) {
            code = progress.Code();
        }
        if (code != 0) {
            registry_.Boxes().ShowText(
                owner_, app::FormatMessageId(app::ids::kAddressingError, {code, driverCount}),
                app::MessageIcon::Error);
            return {Outcome::Error, code};
        }
        if (progress.Answered()) {
            const int value = std::min<int>(progress->progress, kFinished);
            display_.Step(value - shown);
            shown = value;
        }
        display_.Pump();
        // Finished counts even when the answer came in just past the limit.
        if (shown >= kFinished) {
            return {Outcome::Succeeded, 0};
        }
        app::PumpingSleep(clock, kPollIntervalMs, display_);
        if (clock.NowMs() - startMs > kTimeLimitMs) {
            ShowId(app::ids::kAddressingTimeout, app::MessageIcon::Error);
            return {Outcome::TimedOut, kNotYetSuccessful};
        }
    }
}

void AddressingProcedure::ShowId(uint32_t id, app::MessageIcon icon) {
    registry_.Boxes().ShowId(owner_, id, icon);
}

}  // namespace dali
